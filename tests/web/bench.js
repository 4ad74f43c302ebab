// The site's benchmark: its size (programs and disc), the time from loading the page to the main
// menu, and the animation player's time per frame in Chromium beside the same program natively.
// usage: node tests/web/bench.js [ROUNDS]     (after ./dev web and ./dev test)
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const L = require('./lib');

const BENCH = path.join(L.ROOT, 'build-web', 'cmake', 'bench');

function sizes() {
  const out = {};
  let total = 0;
  const walk = dir => {
    for (const name of fs.readdirSync(dir)) {
      const p = path.join(dir, name);
      if (fs.statSync(p).isDirectory()) walk(p);
      else {
        const n = fs.statSync(p).size;
        total += n;
        const key = /\.wasm$/.test(name) ? 'wasm' : /\.js$/.test(name) ? 'js' : /^disc\./.test(name) ? 'disc' : 'page';
        out[key] = (out[key] || 0) + n;
      }
    }
  };
  walk(L.SITE);
  out.total = total;
  return out;
}

// Page load to the first frame of the main menu (the title screen, then the click it asks for).
async function toMainMenu(browser, url) {
  const menu = L.runNative('wait 100\nclick 320 240\nwait 500\nmove 300 200\nwait 100\nshot menu\n');
  const want = await L.decodePng(browser, path.join(menu.shots, 'menu.png'));
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  const start = Date.now();
  await page.goto(url + '/index.html');
  await L.fitStage(page);
  let titleAt = 0;
  while (Date.now() - start < 30000) {
    const f = await page.evaluate(() => { const f = window.vantapolis.frame(); return f ? f.width : 0; });
    if (f === 640) { titleAt = Date.now() - start; break; }
    await L.sleep(10);
  }
  await page.mouse.move(...await L.pagePoint(page, 320, 240));
  await page.mouse.down();
  await page.mouse.up();
  const clicked = Date.now();
  await page.mouse.move(...await L.pagePoint(page, 300, 200));
  let menuAt = 0;
  while (Date.now() - clicked < 30000) {
    if (!L.difference(await L.frame(page), want)) { menuAt = Date.now() - clicked; break; }
    await L.sleep(10);
  }
  await context.close();
  return { title_ms: titleAt, menu_after_click_ms: menuAt };
}

async function frameTimeInChromium(browser, url) {
  const page = await browser.newPage();
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  await page.goto(url + '/bench/frame_time.html');
  const start = Date.now();
  while (!lines.some(l => l.startsWith('frame_us')) && Date.now() - start < 120000) await L.sleep(100);
  await page.close();
  const line = lines.find(l => l.startsWith('frame_us'));
  return line ? Number(line.split(' ')[1]) : NaN;
}

function frameTimeNative() {
  const out = execFileSync(path.join(L.NATIVE, 'bench', 'vtp_frame_time'), [path.join(L.NATIVE, 'disc')], { encoding: 'utf8' });
  return Number(out.trim().split(' ')[1]);
}

async function main() {
  const rounds = Number(process.argv[2] || 3);
  if (!fs.existsSync(path.join(BENCH, 'vtp_frame_time.js'))) {
    console.error('no benchmark page: ./dev web builds it'); process.exit(2);
  }
  // The benchmark program's page, as emcc's own shell would make it.
  const html = path.join(L.tempDir('vtp-bench-'), 'frame_time.html');
  fs.writeFileSync(html, '<!doctype html><script src="vtp_frame_time.js"></script>\n');
  const { server, url } = await L.serve({ '/': L.SITE, '/bench/frame_time.html': html, '/bench/': BENCH });
  const browser = await L.launch();
  const s = sizes();
  console.log(`site: ${(s.total / 1e6).toFixed(2)} MB  (programs wasm ${(s.wasm / 1e3).toFixed(0)} kB, ` +
    `js ${(s.js / 1e3).toFixed(0)} kB, disc ${(s.disc / 1e6).toFixed(2)} MB, page ${(s.page / 1e3).toFixed(0)} kB)`);
  for (let i = 0; i < rounds; ++i) {
    const m = await toMainMenu(browser, url);
    console.log(`load to title screen ${m.title_ms} ms; click to main menu ${m.menu_after_click_ms} ms`);
  }
  for (let i = 0; i < rounds; ++i) {
    const web = await frameTimeInChromium(browser, url);
    const native = frameTimeNative();
    console.log(`animation frame: Chromium ${web.toFixed(1)} us, native ${native.toFixed(1)} us (x${(web / native).toFixed(2)})`);
  }
  await L.closeBrowser(browser);
  server.close();
}

if (require.main === module) main();
