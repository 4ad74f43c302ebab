// What the browser tests and the benchmark share: a static server, headless Chromium, the
// native headless title on the same script, and frames read back from both.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.join(ROOT, 'build-web', 'site');
const NATIVE = path.join(ROOT, 'build');
const OUTPUT = path.join(ROOT, 'build-web', 'test-output');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.data': 'application/octet-stream', '.bin': 'application/octet-stream' };

// Any static server will do for the site; this one serves folders under prefixes ('/' the site).
function serve(mounts) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    for (const [prefix, dir] of Object.entries(mounts).sort((a, b) => b[0].length - a[0].length)) {
      if (!url.startsWith(prefix)) continue;
      let file = path.join(dir, url.slice(prefix.length));
      if (!file.startsWith(dir)) break;
      if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
      if (!fs.existsSync(file)) break;
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      fs.createReadStream(file).pipe(res);
      return;
    }
    res.writeHead(404);
    res.end();
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () =>
    resolve({ server, url: 'http://127.0.0.1:' + server.address().port })));
}

async function launch() {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = tempDir('vtp-chromium-');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args, userDataDir: profile,
    defaultViewport: null,
  });
  browser.profile = profile;
  return browser;
}

async function closeBrowser(browser) {
  await browser.close();
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// Every temporary folder a run makes, removed when the process ends.
const temporaries = [];
function tempDir(tag) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), tag));
  temporaries.push(dir);
  return dir;
}
process.on('exit', () => { for (const d of temporaries) fs.rmSync(d, { recursive: true, force: true }); });

// A page of the site in a context of its own (its own IndexedDB), the stage 1280x960.
async function openSite(browser, siteUrl, { query = '', before = null, touch = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  page.log = [];
  page.on('console', m => page.log.push(m.text()));
  page.on('pageerror', e => page.log.push('pageerror: ' + e.message));
  const downloads = tempDir('vtp-downloads-');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  page.downloadDir = downloads;
  page.touch = touch;
  await page.setViewport({ width: 1280, height: 1000, hasTouch: touch });
  await page.goto(siteUrl + '/index.html' + query);
  await fitStage(page);
  return page;
}

// The page's bar takes some rows: the viewport grows so that the stage is exactly 1280x960.
async function fitStage(page) {
  const bar = await page.evaluate(() => document.getElementById('bar').offsetHeight);
  await page.setViewport({ width: 1280, height: 960 + bar, hasTouch: !!page.touch });
}

async function frameHash(page) {
  return page.evaluate(() => {
    const f = window.vantapolis.frame();
    if (!f) return 'none';
    let h = 2166136261;
    for (let i = 0; i < f.rgb.length; i += 3) h = Math.imul(h ^ (f.rgb[i] | f.rgb[i + 1] << 8 | f.rgb[i + 2] << 16), 16777619);
    return f.width + 'x' + f.height + ':' + (h >>> 0);
  });
}

// Until the frame has not changed for quiet ms (at most max ms); the hash it settled on.
async function settle(page, quiet = 400, max = 15000) {
  const start = Date.now();
  let last = await frameHash(page), since = Date.now();
  while (Date.now() - start < max) {
    await sleep(50);
    const h = await frameHash(page);
    if (h !== last) { last = h; since = Date.now(); } else if (Date.now() - since >= quiet) break;
  }
  return last;
}

async function frame(page) {
  const f = await page.evaluate(() => {
    const f = window.vantapolis.frame();
    if (!f) return null;
    let s = '';
    for (let i = 0; i < f.rgb.length; i += 8192) s += String.fromCharCode.apply(null, f.rgb.subarray(i, i + 8192));
    return { width: f.width, height: f.height, rgb: btoa(s) };
  });
  if (!f) return null;
  return { width: f.width, height: f.height, rgb: Buffer.from(f.rgb, 'base64') };
}

// A Screen pixel of the current mode as a point of the page: the centre of its box on the canvas.
async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const f = window.vantapolis.frame();
    const w = f && f.width ? f.width : 640, h = f && f.height ? f.height : 480;
    const c = document.getElementById('screen').getBoundingClientRect();
    return [c.left + (x + 0.5) * c.width / w, c.top + (y + 0.5) * c.height / h];
  }, x, y);
}

const SCANS = { 0x48: 'ArrowUp', 0x50: 'ArrowDown', 0x4B: 'ArrowLeft', 0x4D: 'ArrowRight', 0x53: 'Delete', 0x47: 'Home',
  0x4F: 'End', 0x49: 'PageUp', 0x51: 'PageDown', 0x52: 'Insert' };
for (let i = 0; i < 10; ++i) SCANS[0x3B + i] = 'F' + (i + 1);
const KEYS = { 27: 'Escape', 13: 'Enter', 8: 'Backspace', 9: 'Tab' };

// One line of a headless input script, done with the browser's own mouse and keyboard. The page
// runs on real time: before a click or a shot the frame is let settle, so both see one screen.
async function step(page, line, shots) {
  const words = line.trim().split(/\s+/);
  const [cmd] = words;
  const n = words.slice(1).map(Number);
  const button = { right: 'right', middle: 'middle' }[words[3]] || 'left';
  switch (cmd) {
    case undefined: case '': case 'part': return;
    case 'wait': await sleep(n[0]); return;
    case 'move': await page.mouse.move(...await pagePoint(page, n[0], n[1])); return;
    case 'down': await page.mouse.down({ button: words[1] || 'left' }); return;
    case 'up': await page.mouse.up(); return;
    case 'click':
      await settle(page, 300, 6000);
      if (page.touch) {
        await page.touchscreen.tap(...await pagePoint(page, n[0], n[1]));
        await sleep(100);
        return;
      }
      await page.mouse.move(...await pagePoint(page, n[0], n[1]));
      await sleep(30);
      await page.mouse.down({ button });
      await sleep(50);
      await page.mouse.up({ button });
      await sleep(50);
      return;
    case 'key':
      if (n[0] === 0) await page.keyboard.press(SCANS[n[1]]);
      else if (KEYS[n[0]]) await page.keyboard.press(KEYS[n[0]]);
      else await page.keyboard.type(String.fromCharCode(n[0]));
      await sleep(30);
      return;
    case 'type': await page.keyboard.type(line.trim().slice(5), { delay: 30 }); return;
    case 'shot':
      await settle(page);
      shots[words[1]] = await frame(page);
      return;
    default: throw new Error('no such script command: ' + line);
  }
}

async function runSteps(page, script) {
  const shots = {};
  for (const line of script.split('\n')) if (!line.startsWith('#')) await step(page, line, shots);
  return shots;
}

// The native headless title (or the starter) on the same script, over a fresh C: of its own.
function runNative(script, program = 'vantapol', extra = []) {
  const dir = tempDir('vtp-native-');
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  fs.mkdirSync(path.join(dir, 'shots'));
  const exe = path.join(NATIVE, program === 'go' ? 'vantapolis-go' : program);
  const r = spawnSync(exe, ['--headless', '--script=' + path.join(dir, 'script.txt'), '--shots=' + path.join(dir, 'shots'), ...extra],
    { env: Object.assign({}, process.env, { XDG_DATA_HOME: path.join(dir, 'data') }), encoding: 'utf8', timeout: 120000 });
  const data = path.join(dir, 'data', 'vantapolis');
  return { dir, status: r.status, stderr: r.stderr, shots: path.join(dir, 'shots'), c: path.join(data, 'C'),
    printer: path.join(data, 'printer') };
}

// A PNG decoded by the browser into RGB bytes (no colour management: the file's own values).
async function decodePng(browser, file) {
  if (!browser.decoder) {
    browser.decoder = await browser.newPage();
    await browser.decoder.goto('about:blank');
  }
  const b64 = fs.readFileSync(file).toString('base64');
  const r = await browser.decoder.evaluate(async b64 => {
    const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const rgb = new Uint8Array(bitmap.width * bitmap.height * 3);
    for (let i = 0, j = 0; i < d.length; i += 4, j += 3) { rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2]; }
    let s = '';
    for (let i = 0; i < rgb.length; i += 8192) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
    return { width: bitmap.width, height: bitmap.height, rgb: btoa(s) };
  }, b64);
  return { width: r.width, height: r.height, rgb: Buffer.from(r.rgb, 'base64') };
}

// How two frames differ inside the rectangle (the whole frame when not given): '' when identical.
function difference(a, b, { x0 = 0, y0 = 0, x1 = Infinity, y1 = Infinity } = {}) {
  if (!a || !b) return 'no frame';
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} against ${b.width}x${b.height}`;
  let count = 0, first = null;
  const last = Math.min(y1, a.height - 1), right = Math.min(x1, a.width - 1);
  for (let y = y0; y <= last; ++y)
    for (let x = x0; x <= right; ++x) {
      const i = (y * a.width + x) * 3;
      if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
        if (!first) first = [x, y];
        ++count;
      }
    }
  return count ? `${count} pixels differ, the first at (${first[0]}, ${first[1]})` : '';
}

module.exports = { tempDir, ROOT, SITE, NATIVE, OUTPUT, serve, launch, closeBrowser, openSite, fitStage, sleep, settle, frame,
  frameHash, pagePoint, step, runSteps, runNative, decodePng, difference };
