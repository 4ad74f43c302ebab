// The site in real headless Chromium: each case drives the page with the browser's own mouse and
// keys on a headless input script, and the native headless title runs the same script; frames
// must be identical. Build the site first (./dev web) and the native programs (./dev test).
// usage: node tests/web/run.js [CASE...]     A failure leaves a screenshot in build-web/test-output/.
'use strict';
const fs = require('fs');
const path = require('path');
const L = require('./lib');

const TO_MENU = 'wait 100\nclick 320 240\nwait 500\n';
const LEAVE_EDITOR = 'click 610 463\nwait 1000\n';

// Shots of the native run and the page's frames under the same names, inside rect when given.
async function sameShots(browser, native, shots, names, rect) {
  const problems = [];
  for (const name of names) {
    const want = await L.decodePng(browser, path.join(native.shots, name + '.png'));
    const d = L.difference(shots[name], want, rect);
    if (d) problems.push(`${name}: ${d}`);
  }
  return problems;
}

async function framesCase(t, script, names, { query = '', args = [], before = null, touch = false } = {}) {
  const native = L.runNative(script, 'vantapol', args);
  const page = await t.open({ query, before, touch });
  const shots = await L.runSteps(page, script);
  return sameShots(t.browser, native, shots, names);
}

const CASES = {
  async main_menu(t) {
    return framesCase(t, TO_MENU + 'move 300 200\nwait 100\nshot menu\n', ['menu']);
  },

  async main_menu_16_colours(t) {
    return framesCase(t, TO_MENU + 'move 300 200\nwait 100\nshot menu\n', ['menu'],
      { query: '?arg=--colours=16', args: ['--colours=16'] });
  },

  // Taps in place of clicks: the pointer moves first and the press comes after.
  async touch_taps(t) {
    return framesCase(t, TO_MENU + 'click 116 224\nwait 1500\nclick 300 91\nwait 2000\nshot first\n', ['first'],
      { touch: true });
  },

  // A browser without IndexedDB: one line says so, and the title runs as ever.
  async no_storage(t) {
    const page = await t.open({ before: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }) });
    const native = L.runNative(TO_MENU + 'move 300 200\nwait 100\nshot menu\n');
    const shots = await L.runSteps(page, TO_MENU + 'move 300 200\nwait 100\nshot menu\n');
    const problems = await sameShots(t.browser, native, shots, ['menu']);
    const line = await page.$eval('#line', e => e.textContent);
    if (!/saves nothing/.test(line)) problems.push('the page does not say that nothing is kept: "' + line + '"');
    return problems;
  },

  // A full quota: IndexedDB refuses every write. One line says so and the title runs on.
  async storage_full(t) {
    const page = await t.open({ before: () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('no room', 'QuotaExceededError'); };
    } });
    const script = TO_MENU + 'move 300 200\nwait 100\nshot menu\n';
    const native = L.runNative(script);
    const shots = await L.runSteps(page, script);
    const problems = await sameShots(t.browser, native, shots, ['menu']);
    const line = await page.$eval('#line', e => e.textContent);
    if (!/refused/.test(line)) problems.push('the page does not say that the storage refused: "' + line + '"');
    const cfg = await page.evaluate(() => window.vantapolis.files().some(f => /vantapol\.cfg$/i.test(f.dos)));
    if (!cfg) problems.push('the first start wrote no vantapol.cfg, not even in memory');
    return problems;
  },

  // A scene file from the user's machine lands in C:\VANTINST\OUT and stays there after a reload.
  async upload_scene(t) {
    const dir = L.tempDir('vtp-upload-');
    const file = path.join(dir, 'myscene.dat');
    const bytes = Buffer.from(Array.from({ length: 300 }, (_, i) => (i * 7) & 255));
    fs.writeFileSync(file, bytes);
    const page = await t.open();
    await L.runSteps(page, TO_MENU);
    await (await page.$('#upload')).uploadFile(file);
    await L.sleep(1000);
    await page.reload();
    await L.fitStage(page);
    await L.runSteps(page, TO_MENU);
    const got = await page.evaluate(() => {
      const f = window.vantapolis.files().find(f => f.dos === 'C:\\VANTINST\\OUT\\MYSCENE.DAT');
      return f ? Array.from(window.vantapolis.read(f.path)) : null;
    });
    if (!got) return ['no C:\\VANTINST\\OUT\\MYSCENE.DAT after the upload and a reload'];
    return Buffer.from(got).equals(bytes) ? [] : ['the uploaded file changed on the way'];
  },

  // One print job from the gallery (the default printer, to the default sink): the page's
  // download is byte for byte the job the native run writes beside its C:.
  async print_job_download(t) {
    const script = TO_MENU + 'click 116 224\nwait 1500\nclick 300 91\nwait 2000\nclick 586 462\nwait 1000\n' +
      'click 326 233\nwait 300\nclick 240 328\nwait 5000\nmove 300 300\nwait 100\nshot printed\n';
    const native = L.runNative(script);
    const jobs = fs.existsSync(native.printer) ? fs.readdirSync(native.printer) : [];
    if (jobs.length !== 1) return [`the native run printed ${jobs.length} jobs`];
    const want = fs.readFileSync(path.join(native.printer, jobs[0]));
    const page = await t.open();
    await L.runSteps(page, script);
    let got = null;
    for (let i = 0; i < 100 && !got; ++i) {
      const f = fs.readdirSync(page.downloadDir).find(n => n === jobs[0]);
      if (f) got = fs.readFileSync(path.join(page.downloadDir, f));
      else await L.sleep(100);
    }
    if (!got) return [`no ${jobs[0]} was downloaded`];
    return got.equals(want) ? [] : [`the downloaded ${jobs[0]} (${got.length} bytes) is not the native job (${want.length})`];
  },

  // Alt+Enter shows the stage alone, types nothing, and the pointer still lands where the
  // picture shows it in the new box.
  async full_screen(t) {
    const script = TO_MENU + 'click 116 224\nwait 1500\nmove 300 300\nwait 100\nshot list\n';
    const native = L.runNative(script);
    const page = await t.open();
    await L.runSteps(page, TO_MENU);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await L.sleep(1000);
    const problems = [];
    const state = await page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      return { full: document.fullscreenElement ? document.fullscreenElement.id : '', w: innerWidth, h: innerHeight,
        box: [c.left, c.top, c.width, c.height] };
    });
    if (state.full !== 'stage') problems.push('Alt+Enter did not show the stage in full screen');
    const shots = await L.runSteps(page, 'click 116 224\nwait 1500\nmove 300 300\nwait 100\nshot list\n');
    problems.push(...await sameShots(t.browser, native, shots, ['list']));
    if (problems.length) problems.push('page ' + JSON.stringify(state));
    return problems;
  },

  // Whole multiples of the Screen on the device's pixels (--integer-scaling, a display of twice
  // the density): the box is 3 x 640 device pixels, and the pointer lands inside it as natively.
  async integer_scaling_high_density(t) {
    const script = TO_MENU + 'click 116 224\nwait 1500\nmove 300 300\nwait 100\nshot list\n';
    const native = L.runNative(script);
    const page = await t.open({ query: '?arg=--integer-scaling' });
    const bar = await page.evaluate(() => document.getElementById('bar').offsetHeight);
    await page.setViewport({ width: 1000, height: 900 + bar, deviceScaleFactor: 2 });
    await L.sleep(500);
    const shots = await L.runSteps(page, script);
    const problems = await sameShots(t.browser, native, shots, ['list']);
    const box = await page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      return [c.left, c.top - document.getElementById('stage').getBoundingClientRect().top, c.width, c.height];
    });
    if (box.join() !== [20, 90, 960, 720].join()) problems.push('the canvas is at ' + box.join() + ', not 20,90,960,720');
    return problems;
  },

  async gallery_first_stereogram(t) {
    return framesCase(t, TO_MENU + 'click 116 224\nwait 1500\nclick 300 91\nwait 2000\nshot first\n', ['first']);
  },

  async help_page(t) {
    return framesCase(t, TO_MENU + 'click 524 365\nwait 1500\nshot topics\nclick 181 65\nwait 1500\nshot page\n',
      ['topics', 'page']);
  },

  // Large object 0 placed, the stereogram on a background, then saved as KIT: the render's frame
  // as natively, and the BMP the page offers for download byte for byte the native file.
  async editor_render_and_download(t) {
    const script = TO_MENU + 'click 100 340\nwait 800\n' +
      'click 580 106\nwait 400\nmove 60 80\nwait 100\nclick 60 80\nwait 100\n' +
      'move 250 250\nwait 100\nclick 250 250\nwait 200\nkey 27\nwait 300\nshot scene\n' +
      'click 530 463\nwait 600\nmove 260 215\nwait 100\nclick 260 215\nwait 1500\nmove 300 300\nwait 100\nshot render\n' +
      'click 75 463\nwait 800\ntype kit\nkey 13\nwait 1500\nmove 300 300\nwait 100\nshot saved\n';
    const native = L.runNative(script);
    const page = await t.open();
    const shots = await L.runSteps(page, script);
    const problems = await sameShots(t.browser, native, shots, ['scene', 'render']);
    const nativeBmp = fs.readdirSync(path.join(native.c, 'VANTINST', 'OUT')).find(n => /^kit\.bmp$/i.test(n));
    if (!nativeBmp) return problems.concat(['the native run saved no kit.bmp']);
    const want = fs.readFileSync(path.join(native.c, 'VANTINST', 'OUT', nativeBmp));
    // The user's way: the list of saved files, then the file's link.
    await page.click('#show-files');
    await L.sleep(300);
    const link = await page.evaluateHandle(() =>
      [...document.querySelectorAll('#files a')].find(a => /OUT\\kit\.bmp/i.test(a.textContent)));
    if (!link.asElement()) return problems.concat(['no kit.bmp among the saved files']);
    await link.asElement().click();
    let got = null;
    for (let i = 0; i < 100 && !got; ++i) {
      await L.sleep(100);
      const f = fs.readdirSync(page.downloadDir).find(n => /^kit\.bmp$/i.test(n));
      if (f) got = fs.readFileSync(path.join(page.downloadDir, f));
    }
    if (!got) problems.push('kit.bmp was not downloaded');
    else if (!got.equals(want)) problems.push(`the downloaded kit.bmp (${got.length} bytes) is not the native one (${want.length})`);
    return problems;
  },

  // The animation plays on real time in the page, so its frame is one of those the native run
  // shows over a whole loop; the pointer waits on the bar, below the picture that is compared.
  async animation_frame(t) {
    const start = TO_MENU + 'click 320 224\nwait 2000\nclick 290 71\nwait 1500\nmove 450 336\nwait 100\n';
    let nativeScript = start;
    for (let i = 0; i < 240; ++i) nativeScript += `wait 15\nshot f${i}\n`;
    const native = L.runNative(nativeScript);
    const seen = new Map();
    for (let i = 0; i < 240; ++i) {
      const f = await L.decodePng(t.browser, path.join(native.shots, `f${i}.png`));
      seen.set(f.rgb.subarray(0, 640 * 320 * 3).toString('base64'), i);
    }
    const page = await t.open();
    await L.runSteps(page, start);
    const problems = [];
    for (let k = 0; k < 3; ++k) {
      await L.sleep(700);
      const f = await L.frame(page);
      if (!f || f.width !== 640 || f.height !== 350) { problems.push('not the 640x350 mode'); break; }
      if (!seen.has(f.rgb.subarray(0, 640 * 320 * 3).toString('base64')))
        problems.push(`frame ${k}: the picture is none of the ${seen.size} distinct native frames`);
    }
    return problems;
  },

  // Sound quality "Low" chosen and kept: after a reload the options show it as natively.
  async option_survives_reload(t) {
    const change = TO_MENU + 'click 320 365\nwait 1500\nclick 420 218\nwait 300\nclick 320 412\nwait 1500\n';
    const look = 'click 320 365\nwait 1500\nmove 300 440\nwait 100\nshot options\n';
    const native = L.runNative(change + look);
    const page = await t.open();
    await L.runSteps(page, change);
    await L.sleep(1500);  // the page writes C: to IndexedDB soon after the file is closed
    await page.reload();
    await L.fitStage(page);
    const shots = await L.runSteps(page, TO_MENU + look);
    const problems = await sameShots(t.browser, native, shots, ['options']);
    const cfg = await page.evaluate(() => {
      const f = window.vantapolis.files().find(f => /vantapol\.cfg$/i.test(f.dos));
      return f ? f.dos : '';
    });
    if (!cfg) problems.push('no vantapol.cfg on C: after the reload');
    return problems;
  },

  // "Exit Vantapolis" and "Yes": the title's own shutdown, its Settings written, and the page
  // says that it has ended; a reload starts it again over the same C:.
  async leave_and_come_back(t) {
    const page = await t.open();
    await L.runSteps(page, TO_MENU + 'click 320 365\nwait 1500\nclick 420 218\nwait 300\nclick 320 412\nwait 1500\n' +
      'click 320 440\nwait 1000\nclick 550 460\nwait 1500\n');
    const problems = [];
    const state = await page.evaluate(() => [window.vantapolis.state, window.vantapolis.runs[0][2]]);
    if (state.join() !== 'ended,0') problems.push('after Exit and Yes: ' + state.join());
    await page.reload();
    await L.fitStage(page);
    await L.runSteps(page, TO_MENU);
    const cfg = await page.evaluate(() =>
      new TextDecoder().decode(window.vantapolis.read('/data/vantapolis/C/VANTINST/vantapol.cfg')));
    if (!/SOUND_QUALITY = 1/.test(cfg)) problems.push('the quality chosen before leaving is not in vantapol.cfg');
    return problems;
  },

  // The wallpaper maker inside the options: its picker, and the BMP it writes into C:\WINDOWS
  // byte for byte the native one.
  async wallpaper(t) {
    const script = TO_MENU + 'click 320 365\nwait 1500\nclick 430 373\nwait 1500\nmove 300 300\nwait 100\nshot picker\n' +
      'click 300 91\nwait 4000\nmove 300 300\nwait 100\nshot made\n';
    const native = L.runNative(script);
    const page = await t.open();
    const shots = await L.runSteps(page, script);
    const problems = await sameShots(t.browser, native, shots, ['picker', 'made']);
    const want = fs.readFileSync(path.join(native.c, 'WINDOWS', 'VantPapr.bmp'));
    const got = await page.evaluate(() => {
      const f = window.vantapolis.files().find(f => /^C:\\WINDOWS\\VantPapr\.bmp$/i.test(f.dos));
      return f ? btoa(Array.from(window.vantapolis.read(f.path), b => String.fromCharCode(b)).join('')) : '';
    });
    if (!got) problems.push('no C:\\WINDOWS\\VantPapr.bmp in the page');
    else if (!Buffer.from(got, 'base64').equals(want)) problems.push('the wallpaper is not the native one');
    return problems;
  },

  async music_strip(t) {
    const page = await t.open();
    await L.runSteps(page, TO_MENU + 'click 320 60\nwait 3000\n');
    const peak = await page.evaluate(() => window.vantapolis.audioPeak);
    return peak > 1000 ? [] : [`the music gave no sound (peak ${peak})`];
  },

  // Shape Seeker: -seed 1 makes answer 1 wrong, so the round ends with no score either way.
  async game_round(t) {
    return gameRound(t, 100, 'vantapolis-game1', 'key 49\nwait 1000\nshot answer\n');
  },

  // Depth Ladder the same way: its first question, then Esc at once.
  async game2_round(t) {
    return gameRound(t, 300, 'vantapolis-game2', '');
  },
};

// A game from the game menu's tile at tileX, in the page and offline, on fixed random numbers:
// its question, the answer's lines when given, Esc (no score, so no name), and the title again
// with -resume at the game menu.
async function gameRound(t, tileX, game, answer) {
  const script = 'part 1\n' + TO_MENU + `click 520 200\nwait 1000\nclick ${tileX} 340\nwait 1000\n` +
    'part 2\nwait 500\nclick 215 420\nwait 1500\nmove 320 300\nwait 100\nshot question\n' +
    answer + 'key 27\nwait 1000\nshot table\nclick 320 200\nwait 1000\n' +
    'key 27\nwait 3000\npart 3\nwait 1000\nmove 639 479\nwait 100\nshot back\n';
  const native = L.runNative(script, 'go', ['-seed', '1']);
  const page = await t.open({ query: '?arg=-seed&arg=1' });
  await page.setOfflineMode(true);  // every program came with the page
  const shots = await L.runSteps(page, script);
  const runs = await page.evaluate(() => window.vantapolis.runs.map(r => r[0] + (r[1].includes('-resume') ? ' -resume' : '')));
  const problems = [];
  const want = ['vantapol', game, 'vantapol -resume'];
  if (runs.join() !== want.join()) problems.push(`programs run: ${runs.join(', ')}; wanted ${want.join(', ')}`);
  const names = ['question', 'table', 'back'].concat(answer ? ['answer'] : []);
  return problems.concat(await sameShots(t.browser, native, shots, names));
}

async function main() {
  const names = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(CASES);
  for (const n of names) if (!CASES[n]) { console.error('no case ' + n); process.exit(2); }
  if (!fs.existsSync(path.join(L.SITE, 'index.html'))) { console.error('no site: run ./dev web'); process.exit(2); }
  fs.mkdirSync(L.OUTPUT, { recursive: true });
  const { server, url } = await L.serve({ '/': L.SITE });
  const browser = await L.launch();
  let failed = 0;
  for (const name of names) {
    const pages = [];
    const t = { browser, open: async options => { const p = await L.openSite(browser, url, options); pages.push(p); return p; } };
    const started = Date.now();
    let problems;
    try {
      problems = await CASES[name](t);
    } catch (e) {
      problems = [String(e && e.stack || e)];
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    if (problems.length) {
      ++failed;
      console.log(`FAIL ${name} (${seconds} s)`);
      for (const p of problems) console.log('  ' + p);
      for (const [i, p] of pages.entries()) {
        const file = path.join(L.OUTPUT, `${name}${i ? '-' + i : ''}.png`);
        await p.screenshot({ path: file }).catch(() => {});
        console.log('  screenshot: ' + file);
        for (const l of p.log.slice(-10)) console.log('  page: ' + l);
      }
    } else {
      console.log(`ok   ${name} (${seconds} s)`);
    }
    for (const p of pages) await p.browserContext().close().catch(() => {});
  }
  await L.closeBrowser(browser);
  server.close();
  console.log(failed ? `${failed} of ${names.length} browser cases failed` : `all ${names.length} browser cases passed`);
  process.exit(failed ? 1 : 0);
}

if (require.main === module) main();
