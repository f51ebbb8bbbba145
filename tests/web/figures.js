// Measures the web build (not a test): the first download's size, the time from page load to
// an interactive menu over loopback, and frames per second on the menu and the board in headless
// Chromium (software WebGL).
//
//   node tests/web/figures.js [--site build-web/site] [--loads 3]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launchBrowser, FIRST_DOWNLOAD } = require('./support.js');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const site = path.resolve(args.site || 'build-web/site');
const loads = Number(args.loads || 3);

const VIEWPORTS = {
  'phone 390x844 @1x': { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  'phone 390x844 @2x': { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  'desktop 1280x800': { width: 1280, height: 800, deviceScaleFactor: 1 }
};

const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const SETTLE_MS = 5000;
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Animation frames the page gets in three seconds.
function fps(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => {
      frames++;
      if (performance.now() - start < 3000) requestAnimationFrame(tick);
      else resolve(frames / ((performance.now() - start) / 1000));
    };
    requestAnimationFrame(tick);
  }));
}

async function main() {
  let raw = 0, gz = 0;
  console.log('first download (gzip -9):');
  for (const f of FIRST_DOWNLOAD) {
    const bytes = fs.readFileSync(path.join(site, f));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    console.log(`  ${f.padEnd(16)} ${mb(bytes.length).padStart(9)} ${mb(packed).padStart(9)}`);
  }
  console.log(`  ${'total'.padEnd(16)} ${mb(raw).padStart(9)} ${mb(gz).padStart(9)}`);
  let pics = 0, picsGz = 0, count = 0;
  for (const f of fs.readdirSync(path.join(site, 'pics'))) {
    const bytes = fs.readFileSync(path.join(site, 'pics', f));
    pics += bytes.length;
    picsGz += zlib.gzipSync(bytes, { level: 9 }).length;
    count++;
  }
  console.log(`pictures, fetched as levels need them: ${count} files, ${mb(pics)} (${mb(picsGz)} gzip)`);

  const { server, url } = await serve(site);
  const browser = await launchBrowser();
  for (const [name, viewport] of Object.entries(VIEWPORTS)) {
    const times = [];
    let page, context;
    for (let i = 0; i < loads; ++i) {
      if (context) await context.close();
      context = await browser.createBrowserContext();
      page = await context.newPage();
      await page.setViewport(viewport);
      const start = Date.now();
      await page.goto(url);
      await page.waitForFunction(() => window.orvelle);
      await page.evaluate(() => window.orvelle.ready);
      for (;;) {
        const r = await page.evaluate(() => window.orvelle.run('assert scene MainMenu'));
        if (r.code === 0) break;
        await new Promise((r) => setTimeout(r, 10));
      }
      times.push(Date.now() - start);
    }
    // Each screen is measured after it has settled (its first seconds upload the textures).
    await sleep(SETTLE_MS);
    const menu = await fps(page);
    await page.evaluate(() => window.orvelle.run(
      'tap-node mm_btnPlay\nwait 0.5s\ntap-node hp_btnPlay\nwait 0.5s\nwait-play\nwait 1s'));
    const boardFirst = await fps(page);
    await sleep(SETTLE_MS);
    const board = await fps(page);
    await context.close();
    console.log(`${name}: load to menu ${median(times)} ms (median of ${loads}), ` +
                `menu ${menu.toFixed(1)} fps, board ${board.toFixed(1)} fps ` +
                `(${boardFirst.toFixed(1)} fps in its first 3 s)`);
  }
  await browser.close();
  server.close();
}

main().catch((e) => { console.error(e); process.exit(1); });
