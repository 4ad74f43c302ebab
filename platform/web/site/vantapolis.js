// The page around the title: loads the programs and the disc, runs them in turn as the starter
// does (a game on status 101 or 102, then the title again with -resume), keeps C: in the
// browser's storage, and turns saved files and print jobs into downloads.
'use strict';
(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d');
  const line = document.getElementById('line');
  const filesPanel = document.getElementById('files');
  const DATA = '/data';
  const C_ROOT = '/data/vantapolis/C';
  const PRINTER = '/data/vantapolis/printer';
  const DISC = '/disc';
  const FACTORIES = { 'vantapol': 'VantapolModule', 'vantapolis-game1': 'Game1Module', 'vantapolis-game2': 'Game2Module' };
  const wasm = {};      // each program's bytes, fetched at load so that the games run offline too
  let disc = null;      // { index: [[path, offset, size], ...], bytes }
  let current = null;   // the program running now
  let storage = 'unknown';  // 'ok', or why C: is kept in memory only
  let audio = null;     // the AudioContext, made at the first gesture
  let audioNext = 0;

  // What tests and the page's own controls see.
  const page = window.vantapolis = {
    state: 'loading',   // 'running', 'ended'
    program: '',
    runs: [],           // [name, args, status] of every program started
    downloads: [],      // { name, size } of every download offered
    audioPeak: 0,       // the loudest sample handed to the browser
    frame() {
      if (!current || !current._web_frame_rgb || !alive) return null;
      const w = current._web_frame_width(), h = current._web_frame_height();
      const at = current._web_frame_rgb();
      if (!at || w <= 0 || h <= 0) return { width: 0, height: 0, rgb: new Uint8Array(0) };
      return { width: w, height: h, rgb: current.HEAPU8.slice(at, at + w * h * 3) };
    },
    files() { return current ? listFiles(current.FS, C_ROOT, '') : []; },
    read(path) { return current ? current.FS.readFile(path) : null; },
  };

  // The bar's line: a word about storage stays until something more urgent comes.
  let storageLine = '';
  function say(text) { line.textContent = storageLine || text; }
  function warn(text) { storageLine = text; line.textContent = text; }

  // --- the display ---

  let image = null;
  const vtp = {
    events: [],
    showFrame(rgba, w, h) {
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        image = null;
      }
      if (!image) image = ctx.createImageData(w, h);
      image.data.set(rgba);
      ctx.putImageData(image, 0, 0);
      canvas.style.visibility = 'visible';
    },
    hideFrame() { canvas.style.visibility = 'hidden'; },
    placeCanvas(x, y, w, h) {
      const r = window.devicePixelRatio || 1;
      canvas.style.left = x / r + 'px';
      canvas.style.top = y / r + 'px';
      canvas.style.width = w / r + 'px';
      canvas.style.height = h / r + 'px';
    },
    opened() { resized(); },
    audioQueued() {
      if (!audio || audio.state !== 'running') return -1;
      const ahead = audioNext - audio.currentTime;
      return ahead > 0 ? Math.floor(ahead * 44100) : 0;
    },
    audioPlay(samples, count) {
      const buffer = audio.createBuffer(2, count, 44100);
      const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
      let peak = page.audioPeak;
      for (let i = 0; i < count; ++i) {
        const l = samples[2 * i], r = samples[2 * i + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      page.audioPeak = peak;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      const at = Math.max(audioNext, audio.currentTime + 0.02);
      source.start(at);
      audioNext = at + count / 44100;
    },
  };

  // The stage's size in CSS pixels and in the device's (the height's as a string: events carry
  // four numbers).
  function resized() {
    const r = window.devicePixelRatio || 1, w = stage.clientWidth, h = stage.clientHeight;
    vtp.events.push([6, w, h, Math.round(w * r), String(Math.round(h * r))]);
  }
  new ResizeObserver(resized).observe(stage);  // a zoom changes the CSS size too

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => say('The browser refused full screen.'));
  }
  document.getElementById('full').addEventListener('click', () => { toggleFullScreen(); stage.focus(); });

  // --- input ---

  // Browsers allow sound only after a gesture: the first click or key makes the output.
  function startAudio() {
    if (audio === null) {
      try {
        audio = new AudioContext({ sampleRate: 44100 });
      } catch (e) {
        try { audio = new AudioContext(); } catch (e2) { audio = false; }
      }
    }
    if (audio === false) {
      say('This browser gives the page no sound: the title plays silent.');
      return;
    }
    if (audio.state === 'suspended') audio.resume().catch(() => say('The browser refused sound: the title plays silent.'));
    if (!soundSaid) {
      soundSaid = true;
      say('Sound on. Alt+Enter or "Full screen" shows the title alone.');
    }
  }
  let soundSaid = false;

  function point(e) {
    const r = stage.getBoundingClientRect();
    return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
  }
  const BUTTON_BITS = [1, 4, 2];  // DOM left, middle, right
  stage.addEventListener('mousemove', e => vtp.events.push([1, ...point(e)]));
  stage.addEventListener('mousedown', e => {
    startAudio();
    stage.focus();
    vtp.events.push([1, ...point(e)], [2, BUTTON_BITS[e.button] || 0]);
    e.preventDefault();
  });
  window.addEventListener('mouseup', e => vtp.events.push([1, ...point(e)], [3, BUTTON_BITS[e.button] || 0]));
  stage.addEventListener('contextmenu', e => e.preventDefault());
  // A tap moves the pointer first and presses at a later poll, so pickers see the move.
  stage.addEventListener('touchstart', e => {
    startAudio();
    const t = e.changedTouches[0];
    vtp.events.push([7, ...point(t)]);
    e.preventDefault();
  }, { passive: false });
  stage.addEventListener('touchmove', e => {
    vtp.events.push([1, ...point(e.changedTouches[0])]);
    e.preventDefault();
  }, { passive: false });
  stage.addEventListener('touchend', e => { vtp.events.push([8]); e.preventDefault(); }, { passive: false });

  function keyMods(e) {
    let k = 0;
    // Some systems report AltGr as Ctrl+Alt as well: it types characters, so it is AltGr alone.
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    if (e.shiftKey) k |= 1;
    if (e.ctrlKey && !altGr) k |= 2;
    if (e.altKey && !altGr) k |= 4;
    if (altGr) k |= 8;
    if (e.getModifierState && e.getModifierState('NumLock')) k |= 16;
    return k;
  }
  window.addEventListener('keydown', e => {
    if (e.target && e.target.tagName === 'INPUT') return;
    startAudio();
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      if (!e.repeat) toggleFullScreen();
      e.preventDefault();
      return;
    }
    // The browser's own keys stay its own: reload, its full screen, its tools, Ctrl combinations.
    if (e.metaKey || (e.ctrlKey && !e.altKey) || e.code === 'F5' || e.code === 'F11' || e.code === 'F12') return;
    const mods = keyMods(e);
    vtp.events.push([4, 0, mods, e.repeat ? 1 : 0, e.code]);
    if ([...e.key].length === 1) vtp.events.push([5, e.key.codePointAt(0), mods]);
    e.preventDefault();
  });

  // --- C: in the browser's storage ---

  let syncing = false, syncAgain = false;
  let savedUpTo = 0;  // the time of the last write to IndexedDB that went through
  function saveC(fs) {
    if (storage !== 'ok') return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const started = Date.now();
    fs.syncfs(false, err => {
      syncing = false;
      if (!err) savedUpTo = started;
      if (err) storageFull();
      if (syncAgain) { syncAgain = false; saveC(fs); }
    });
  }
  function storageFull() {
    storage = 'full';
    warn('The browser\'s storage refused the title\'s files (full?): the title runs on, but keeps nothing more after this page.');
  }
  let saveTimer = 0;
  function changedC(fs) {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(() => saveC(fs), 100);
  }

  // Every change to C: is written to IndexedDB soon after, so a reload loses nothing.
  function watchWrites(m) {
    const fs = m.FS;
    const touches = p => typeof p === 'string' && p.startsWith(C_ROOT);
    for (const name of ['close']) {
      const original = fs[name];
      fs[name] = function (stream) {
        const r = original.apply(this, arguments);
        if (stream && touches(stream.path)) {
          changedC(fs);
          setTimeout(refreshFiles, 0);
        }
        if (stream && typeof stream.path === 'string' && stream.path.startsWith(PRINTER + '/'))
          setTimeout(() => printJobs(fs), 0);
        return r;
      };
    }
    for (const name of ['unlink', 'rename', 'mkdir', 'rmdir', 'truncate']) {
      const original = fs[name];
      fs[name] = function (p) {
        const r = original.apply(this, arguments);
        if (touches(p)) changedC(fs);
        return r;
      };
    }
  }

  // A page that closes runs no more callbacks, so what IndexedDB has not taken yet goes to
  // localStorage at once (it is synchronous) and into C: at the next load.
  const JOURNAL = 'vantapolis-C-journal';
  function writeJournal(fs) {
    if (storage !== 'ok') return;
    const entries = listFiles(fs, C_ROOT, '').filter(f => fs.stat(f.path).mtime.getTime() >= savedUpTo - 1000);
    if (!entries.length) return;
    const journal = [];
    for (const f of entries) {
      const bytes = fs.readFile(f.path);
      let s = '';
      for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      journal.push([f.path, btoa(s)]);
    }
    try {
      localStorage.setItem(JOURNAL, JSON.stringify(journal));
    } catch (e) { /* no room: those files are lost with the page, as a full disk would lose them */ }
  }

  function applyJournal(fs) {
    let journal = null;
    try { journal = JSON.parse(localStorage.getItem(JOURNAL) || 'null'); } catch (e) { journal = null; }
    if (!Array.isArray(journal)) return false;
    for (const [p, b64] of journal) {
      if (typeof p !== 'string' || !p.startsWith(C_ROOT + '/')) continue;
      mkdirs(fs, p.slice(0, p.lastIndexOf('/')));
      fs.writeFile(p, Uint8Array.from(atob(b64), c => c.charCodeAt(0)));
    }
    return true;
  }

  let closing = false;
  let alive = false;  // the current program has started and not ended
  window.addEventListener('pagehide', () => {
    if (closing || !current) return;
    closing = true;
    try {
      if (alive) current._web_page_closing();
    } catch (e) { /* the program's exit unwinds through here */ }
    writeJournal(current.FS);
  });

  // A program's exit unwinds it by throwing; from a timer that throw reaches the page: not an error.
  window.addEventListener('error', e => { if (e.error && e.error.name === 'ExitStatus') e.preventDefault(); });

  // A page brought back from the browser's cache had its title ended when it was left: start afresh.
  window.addEventListener('pageshow', e => { if (e.persisted) location.reload(); });

  function mkdirs(fs, path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      try { fs.mkdir(at); } catch (e) { /* there already */ }
    }
  }

  function loadDisc(fs) {
    for (const [path, offset, size] of disc.index) {
      const full = DISC + '/' + path;
      mkdirs(fs, full.slice(0, full.lastIndexOf('/')));
      fs.writeFile(full, disc.bytes.subarray(offset, offset + size));
      fs.chmod(full, 0o444);
    }
    // A CD: nothing on it can be written, no folder made.
    const lock = dir => {
      for (const name of fs.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        if (fs.isDir(fs.stat(p).mode)) lock(p);
      }
      fs.chmod(dir, 0o555);
    };
    lock(DISC);
  }

  function prepare(m) {
    const fs = m.FS;
    m.ENV.XDG_DATA_HOME = DATA;
    loadDisc(fs);
    mkdirs(fs, C_ROOT);
    mkdirs(fs, PRINTER);
    if (storage === 'unavailable') return;
    let available = false;
    try { available = !!window.indexedDB; } catch (e) { available = false; }
    if (!available) {
      noStorage();
      return;
    }
    // fsync (the safe save's "on the disk") waits for IndexedDB; while the page closes no
    // callback comes any more, so it must not wait then: the journal takes those files.
    const idbSync = m.IDBFS.syncfs;
    // Once the storage has refused, files stay in memory only (the bar says so) and fsync does not wait.
    m.IDBFS.syncfs = (mount, populate, callback) => {
      if (closing || (storage !== 'ok' && storage !== 'unknown')) return callback(null);
      if (populate) return idbSync(mount, populate, callback);
      idbSync(mount, populate, err => {
        if (err) storageFull();
        callback(null);
      });
    };
    try {
      fs.mount(m.IDBFS, {}, C_ROOT);
    } catch (e) {
      noStorage();
      return;
    }
    m.addRunDependency('C:');
    fs.syncfs(true, err => {
      if (err) {
        noStorage();
        m.removeRunDependency('C:');
        return;
      }
      storage = 'ok';
      if (!applyJournal(fs)) {
        m.removeRunDependency('C:');
        return;
      }
      fs.syncfs(false, err2 => {
        if (!err2) localStorage.removeItem(JOURNAL);
        m.removeRunDependency('C:');
      });
    });
  }

  function noStorage() {
    storage = 'unavailable';
    warn('This browser keeps no storage for this page (private browsing?): the title runs, but saves nothing after the page closes.');
  }

  // --- downloads: saved files and print jobs ---

  function listFiles(fs, dir, prefix) {
    const out = [];
    let names = [];
    try { names = fs.readdir(dir); } catch (e) { return out; }
    for (const name of names.sort()) {
      if (name.startsWith('.')) continue;  // '.', '..' and the safe save's files on their way
      const p = dir + '/' + name;
      const st = fs.stat(p);
      if (fs.isDir(st.mode)) out.push(...listFiles(fs, p, prefix + name + '\\'));
      else out.push({ dos: 'C:\\' + prefix + name, path: p, size: st.size });
    }
    return out;
  }

  function offer(name, bytes, type) {
    page.downloads.push({ name, size: bytes.length });
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function refreshFiles() {
    if (filesPanel.style.display !== 'block' || !current) return;
    filesPanel.textContent = '';
    const files = listFiles(current.FS, C_ROOT, '');
    if (!files.length) filesPanel.textContent = 'The title has saved no files yet.';
    for (const f of files) {
      const a = document.createElement('a');
      a.href = '#';
      a.textContent = f.dos + '  (' + f.size + ' bytes)';
      a.addEventListener('click', e => {
        e.preventDefault();
        offer(f.path.slice(f.path.lastIndexOf('/') + 1), current.FS.readFile(f.path));
      });
      filesPanel.appendChild(a);
    }
  }
  document.getElementById('show-files').addEventListener('click', () => {
    filesPanel.style.display = filesPanel.style.display === 'block' ? 'none' : 'block';
    refreshFiles();
    stage.focus();
  });

  // Each job on a printer port is a file in the printer folder; once its sink is closed it
  // becomes a download (PostScript as .ps, the printer's own stream as .prn).
  function printJobs(fs) {
    let names = [];
    try { names = fs.readdir(PRINTER); } catch (e) { return; }
    for (const name of names) {
      if (name === '.' || name === '..') continue;
      const p = PRINTER + '/' + name;
      if (fs.streams.some(s => s && s.path === p)) continue;  // the job goes on
      const bytes = fs.readFile(p);
      fs.unlink(p);
      offer(name, bytes, name.endsWith('.ps') ? 'application/postscript' : 'application/octet-stream');
    }
  }

  // A scene file from the user's machine into the folder the editor loads from.
  document.getElementById('upload').addEventListener('change', async e => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file || !current) return;
    const name = dosName(file.name);
    if (!name) { say('"' + file.name + '" is no DOS file name (up to 8 letters, a dot, up to 3).'); return; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const folder = C_ROOT + '/VANTINST/OUT';
    mkdirs(current.FS, folder);
    current.FS.writeFile(folder + '/' + name, bytes);
    changedC(current.FS);
    say('C:\\VANTINST\\OUT\\' + name + ' is ready for the editor\'s Load.');
    stage.focus();
  });

  function dosName(name) {
    const m = /^([A-Za-z0-9_$~!#%&'(){}^@`-]{1,8})(\.[A-Za-z0-9_$~!#%&'(){}^@`-]{0,3})?$/.exec(name);
    return m ? (m[1] + (m[2] || '')).toUpperCase() : '';
  }

  // --- programs in turn, as the starter runs them ---

  function run(name, args) {
    return new Promise(resolve => {
      let ended = false, starting = false;
      const finish = status => {
        if (ended) return;
        ended = true;
        alive = false;
        page.runs[page.runs.length - 1][2] = status;
        if (current && storage === 'ok') {
          const fs = current.FS;
          fs.syncfs(false, () => resolve(status));
        } else {
          resolve(status);
        }
      };
      page.program = name;
      page.runs.push([name, args, null]);
      const settings = {
        vtp,
        wasmBinary: wasm[name],
        noInitialRun: true,
        print: t => console.log(t),
        printErr: t => console.warn(t),
        preRun: [m => prepare(m)],
        onExit: finish,
        // An exit while an operation of the runtime is still pending skips onExit; this comes always.
        // callMain's own exit, when main first sleeps, is no end.
        quit: (status, toThrow) => { if (!starting) finish(status); throw toThrow; },
        onAbort: what => { say('The program stopped: ' + what); finish(1); },
      };
      window[FACTORIES[name]](settings).then(m => {
        current = m;
        watchWrites(m);
        alive = true;
        starting = true;
        try {
          m.callMain(args);
        } catch (e) {
          if (!(e && e.name === 'ExitStatus')) { console.error(e); finish(1); }
        }
        starting = false;
      });
    });
  }

  async function starter() {
    const args = ['--disc=' + DISC].concat(new URLSearchParams(location.search).getAll('arg'));
    page.state = 'running';
    let status = await run('vantapol', args);
    while ((status === 101 || status === 102) && !closing) {
      await run('vantapolis-game' + (status - 100), args);
      status = await run('vantapol', args.concat(['-resume']));
    }
    page.state = 'ended';
    canvas.style.visibility = 'hidden';
    say('The title has ended. Reload the page to start it again.');
  }

  // The bytes of a file of the site, with what has come so far shown on the bar (a compressed
  // answer's length is only a guess: the chunks are kept and joined at the end).
  const loading = { got: 0, total: 0 };
  async function fetchBytes(url) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(url + ': ' + r.status);
    if (!r.body) return new Uint8Array(await r.arrayBuffer());
    loading.total += Number(r.headers.get('Content-Length')) || 0;
    const chunks = [];
    let length = 0;
    const reader = r.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      loading.got += value.length;
      if (loading.total)
        say('Loading the title: ' + Math.min(100, Math.floor(100 * loading.got / loading.total)) + '%');
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    return bytes;
  }

  async function load() {
    try {
      const [index, bytes, ...programs] = await Promise.all([
        fetch('disc.json').then(r => r.json()), fetchBytes('disc.bin'),
        ...Object.keys(FACTORIES).map(n => fetchBytes('programs/' + n + '.wasm'))]);
      disc = { index, bytes };
      Object.keys(FACTORIES).forEach((n, i) => { wasm[n] = programs[i]; });
    } catch (e) {
      say('The site could not be loaded: ' + e.message);
      return;
    }
    say('Click or press a key for sound.');
    stage.focus();
    starter();
  }
  load();
})();
