// End-to-end tests of the web build in headless Chromium, over a loopback server.
//
//   node run.js --site build-web/site [--player build/platform/sdl/orvelle] [--shots DIR] [--only NAME]
//
// --player: the desktop player, whose board for the same seed the page's board must equal.
// --shots: where the screenshots go (default: a temporary folder, printed).
// Prints one line per test and a last "web e2e: N passed, M failed (S s)" line; exits 1 when a
// test failed, 2 when the suite could not start.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve, launchBrowser, FIRST_DOWNLOAD } = require('./support.js');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const site = path.resolve(args.site || 'build-web/site');
const shots = args.shots || fs.mkdtempSync(path.join(os.tmpdir(), 'orvelle-web-shots-'));
fs.mkdirSync(shots, { recursive: true });

// Flows run at one device pixel per CSS pixel, a quarter of the pixels SwiftShader (software
// WebGL, on the CPU) fills at 2x; the sharpness check uses PHONE_2X on the menu.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const PHONE_2X = { ...PHONE, deviceScaleFactor: 2 };
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };
const SEED = 7;

let browser, baseUrl;

// A page of the game in a browsing context of its own (its own browser storage) unless one is given.
async function openGame(viewport, { context, query = `?seed=${SEED}` } = {}) {
  context = context || await browser.createBrowserContext();
  const page = await context.newPage();
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('pageerror: ' + e.message));
  await page.setViewport(viewport);
  await page.goto(baseUrl + query);
  await waitForMenu(page);
  return { page, context };
}

async function waitForMenu(page) {
  await page.waitForFunction(() => window.orvelle, { timeout: 30000 });
  await page.evaluate(() => window.orvelle.ready);
  await waitFor(page, 'assert scene MainMenu', 30000);
}

// Runs game script commands in the page; fails the test with the game's message on a failure.
async function run(page, script) {
  const result = await page.evaluate((s) => window.orvelle.run(s), script);
  assert.strictEqual(result.code, 0, `script failed (${result.code}): ${result.errors.join(' | ')}`);
  return result;
}

// Repeats a script (an assertion) on real frames until it passes.
async function waitFor(page, script, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await page.evaluate((s) => window.orvelle.run(s), script);
    if (result.code === 0) return;
    if (Date.now() > end) assert.fail(`timed out waiting for "${script}": ${result.errors.join(' | ')}`);
    await sleep(100);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The canvas's box in CSS pixels and the design it shows.
async function canvasBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, pixelWidth: c.width,
             pixelHeight: c.height, tall: window.orvelle.tall };
  });
}

// A design point (origin bottom left; level files of 480 points sit 44 points up on the tall design).
function toPage(box, x, y, fromLevel = true) {
  const h = box.tall ? 568 : 480;
  const dy = box.tall && fromLevel ? 44 : 0;
  return { x: box.x + (x / 320) * box.width, y: box.y + (1 - (y + dy) / h) * box.height };
}

async function tapAt(page, point, touch) {
  if (touch) await page.touchscreen.tap(point.x, point.y);
  else await page.mouse.click(point.x, point.y);
}

async function shot(page, name) {
  const file = path.join(shots, name);
  await page.screenshot({ path: file });
  return file;
}

// Distinct colours in the canvas (a drawn menu has hundreds; a blank canvas one) and the colour
// of the page beside it.
async function pixelStats(page) {
  const box = await canvasBox(page);
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, box) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const scale = img.width / window.innerWidth;
    const d = g.getImageData(Math.round(box.x * scale), Math.round(box.y * scale),
      Math.round(box.width * scale), Math.round(box.height * scale)).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    const beside = g.getImageData(1, 1, 1, 1).data;
    return { colours: colours.size, beside: [beside[0], beside[1], beside[2]] };
  }, png, box);
}

function readDump(page, file) {
  return page.evaluate((f) => window.orvelle.readFile(f), file);
}

const HELP_TO_BOARD = 'wait 0.5s\nassert scene HelpScene\n';

// The desktop player's dumps for the same seed and commands (null without --player).
function nativeDumps(script) {
  if (!args.player) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvelle-native-'));
  fs.writeFileSync(path.join(dir, 'run.txt'), script);
  execFileSync(path.resolve(args.player), ['--seed', String(SEED), '--data-dir', path.join(dir, 'data'),
    '--script', 'run.txt'], { cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen',
    SDL_AUDIODRIVER: 'dummy', SDL_RENDER_DRIVER: 'software' }, stdio: ['ignore', 'ignore', 'pipe'] });
  const read = (f) => fs.readFileSync(path.join(dir, f), 'utf8');
  return { before: read('before.txt'), found: read('found.txt') };
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test('what downloads before the menu is at most 8 MB compressed; the pictures come later', () => {
  let total = 0;
  for (const f of FIRST_DOWNLOAD) total += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  assert.ok(total <= 8 * 1024 * 1024, `first download ${(total / 1048576).toFixed(2)} MB gzipped`);
  const packed = fs.readFileSync(path.join(site, 'orvelle-data.js'), 'utf8');
  assert.ok(!/\/assets\/pics\/pic\d+\.png/.test(packed), 'no picture in the first download');
  assert.ok(fs.existsSync(path.join(site, 'pics', 'pic0000.png')), 'the pictures beside the page');
});

test('the menu is drawn in the design the viewport calls for', async () => {
  for (const [viewport, tall, name] of [[PHONE_2X, true, 'phone'], [DESKTOP, false, 'desktop']]) {
    const { page, context } = await openGame(viewport);
    const box = await canvasBox(page);
    assert.strictEqual(box.tall, tall, `${name}: tall design`);
    const aspect = tall ? 568 / 320 : 480 / 320;
    assert.ok(Math.abs(box.height / box.width - aspect) < 0.01, `${name}: canvas aspect ${box.height / box.width}`);
    assert.ok(box.width <= viewport.width + 0.5 && box.height <= viewport.height + 0.5, `${name}: canvas inside`);
    // Sharp on high-density screens: one canvas pixel per device pixel.
    assert.ok(Math.abs(box.pixelWidth - box.width * viewport.deviceScaleFactor) <= 1,
      `${name}: ${box.pixelWidth} canvas pixels for ${box.width} CSS pixels`);
    await sleep(1500);  // the marquee lights up
    const stats = await pixelStats(page);
    assert.ok(stats.colours > 200, `${name}: only ${stats.colours} colours in the menu`);
    assert.deepStrictEqual(stats.beside, [0x1b, 0x15, 0x30], `${name}: letterbox colour`);
    await shot(page, `menu-${name}.png`);
    // A resized window (a phone turned, a browser window dragged) keeps the design and its aspect.
    await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width });
    await sleep(500);
    const turned = await canvasBox(page);
    assert.strictEqual(turned.tall, tall, `${name}: the design stays`);
    assert.ok(Math.abs(turned.height / turned.width - aspect) < 0.01, `${name}: turned aspect`);
    assert.ok(turned.height <= viewport.width + 0.5, `${name}: turned canvas inside`);
    assert.ok(Math.abs(turned.pixelWidth - turned.width * viewport.deviceScaleFactor) <= 1,
      `${name}: ${turned.pixelWidth} canvas pixels for ${turned.width} CSS pixels after the turn`);
    await context.close();
  }
});

test('Play, help and the game by mouse on a desktop and by touch on a phone', async () => {
  for (const [viewport, touch, name] of [[DESKTOP, false, 'desktop'], [PHONE, true, 'phone']]) {
    const { page, context } = await openGame(viewport);
    const box = await canvasBox(page);
    await tapAt(page, toPage(box, 160, 160), touch);                 // mm_btnPlay
    await waitFor(page, 'assert scene HelpScene');
    await sleep(600);
    await shot(page, `help-${name}.png`);
    await tapAt(page, toPage(box, 160, 36), touch);                  // hp_btnPlay
    await waitFor(page, 'assert scene GameBoard');
    await run(page, 'wait-play\nwait 1s');
    await shot(page, `game-en-${name}.png`);
    // Back to the menu: Escape is the back key (the pause question), then the browser's back gesture.
    await page.keyboard.press('Escape');
    await sleep(1000);
    await page.goBack();
    await waitFor(page, 'assert scene MainMenu');
    await context.close();
  }
});

test('the web-page button opens the maker\'s page in a new tab', async () => {
  const { page, context } = await openGame(DESKTOP);
  const opened = new Promise((resolve) => context.on('targetcreated', (t) => resolve(t.url())));
  await page.mouse.click(...Object.values(toPage(await canvasBox(page), 240, 64)));  // mm_btnQZ
  const url = await Promise.race([opened, sleep(5000).then(() => 'nothing')]);
  assert.match(url, /^https:\/\/orvelle\.org\/?$/, `opened ${url}`);
  await context.close();
});

// A script run right after launch (?script=), with the fixed frame delta: the same commands and
// seed as the desktop player's run give the same game.
async function runLaunchScript(viewport, script) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(baseUrl + `?seed=${SEED}&script=` + encodeURIComponent(script));
  await page.waitForFunction(() => window.orvelle, { timeout: 30000 });
  const result = await page.evaluate(() => window.orvelle.script);
  return { page, context, result };
}

test('a word found by a swipe on the board of the seed, the same board as the desktop player\'s', async () => {
  const script = 'wait 3s\ntap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\nwait 0.5s\nwait-play\n' +
    'dump-board before.txt\nswipe-word 0\nwait 1s\ndump-board found.txt\n';
  const { page, context, result } = await runLaunchScript(PHONE, script.replace(/(\w+)\.txt/g, '/tmp/$1.txt'));
  assert.strictEqual(result.code, 0, result.errors.join(' | '));
  const before = await readDump(page, '/tmp/before.txt');
  const found = await readDump(page, '/tmp/found.txt');
  const progress = (d) => /progress=(.*)/.exec(d)[1];
  // The board string: 121 letters, then 121 usage counts, "~" between them.
  assert.strictEqual(/^board=(.*)/.exec(before)[1].split('~').length, 242, 'an 11 x 11 board');
  assert.notStrictEqual(progress(found), progress(before), 'the found word counts');
  await context.close();
  const native = nativeDumps(script + 'quit\n');
  if (native) {
    assert.strictEqual(before, native.before, 'the board before the swipe equals the desktop player\'s');
    assert.strictEqual(found, native.found, 'the board after the swipe equals the desktop player\'s');
  }
});

test('a touch swipe on the board draws the live mark and moves neither the page nor its zoom', async () => {
  const { page, context } = await openGame(PHONE);
  await run(page, 'tap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\nwait 0.5s\nwait-play\nwait 1s');
  const box = await canvasBox(page);
  const view = () => page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
  const before = await view();
  const still = await shot(page, 'swipe-before-phone.png');
  const client = await page.createCDPSession();
  const a = toPage(box, 30, 150), b = toPage(box, 290, 150);
  const touch = (type, p) => client.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y }] });
  await touch('touchStart', a);
  for (let i = 1; i <= 10; ++i) await touch('touchMove', { x: a.x + (b.x - a.x) * i / 10, y: a.y });
  await sleep(200);
  const during = await shot(page, 'swipe-live-phone.png');
  await touch('touchEnd', b);
  assert.deepStrictEqual(await view(), before, 'the page neither scrolls nor zooms under a swipe');
  const diff = await compareBoards(page, still, during);
  assert.ok(diff > 1, `no live mark on the board under the finger (mean difference ${diff.toFixed(2)})`);
  await context.close();
});

test('hidden, then reloaded: the board, its marks and the score come back', async () => {
  const context = await browser.createBrowserContext();
  const { page } = await openGame(PHONE, { context });
  await run(page, 'tap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\nwait 0.5s\nwait-play\n' +
    'swipe-word 0\nwait 1s\nswipe-word 0\nwait 1s\ndump-board /tmp/found.txt');
  const found = await readDump(page, '/tmp/found.txt');
  const shownBefore = await shot(page, 'before-hide-phone.png');
  // The page hidden, as when the phone shows another app: the game saves to browser storage.
  const writes = await page.evaluate(() => window.orvelle.storageSettled());
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const written = await page.evaluate(() => window.orvelle.storageSettled());
  assert.ok(written > writes, 'hiding the page wrote the save to browser storage');
  await page.reload();
  await waitForMenu(page);
  await run(page, 'tap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\nwait 0.5s\nwait-play\n' +
    'wait 1s\ndump-board /tmp/restored.txt');
  const restored = await readDump(page, '/tmp/restored.txt');
  assert.strictEqual(restored, found, 'board, progress and words on show');
  // Marks and score are drawn: the board and score rows look as they did before the reload.
  const shownAfter = await shot(page, 'restored-phone.png');
  const diff = await compareBoards(page, shownBefore, shownAfter);
  assert.ok(diff < 6, `the restored board looks different (mean difference ${diff.toFixed(1)})`);
  await context.close();
});

// Mean colour difference of two screenshots over the board (the lower part of the canvas, where
// the marks are) and the score row.
async function compareBoards(page, a, b) {
  const box = await canvasBox(page);
  const [da, db] = [a, b].map((f) => fs.readFileSync(f).toString('base64'));
  return page.evaluate(async (da, db, box) => {
    const load = async (d) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + d;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const s = img.width / window.innerWidth;
      return g.getImageData(Math.round(box.x * s), Math.round((box.y + box.height * 0.35) * s),
        Math.round(box.width * s), Math.round(box.height * 0.6 * s)).data;
    };
    const [pa, pb] = [await load(da), await load(db)];
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4) sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
    return sum / (pa.length / 4) / 3;
  }, da, db, box);
}

test('two tabs: the later save wins whole', async () => {
  const context = await browser.createBrowserContext();
  const { page: first } = await openGame(PHONE, { context });
  const { page: second } = await openGame(PHONE, { context, query: `?seed=${SEED + 1}` });
  const play = 'tap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\nwait 0.5s\nwait-play\n';
  // Only the tab in front is shown (the other is in the background, as on a phone).
  await first.bringToFront();
  await run(first, play + 'swipe-word 0\nwait 1s\nbackground\nforeground\ndump-board /tmp/a.txt');
  await first.evaluate(() => window.orvelle.storageSettled());
  await second.bringToFront();
  await run(second, play + 'background\nforeground\ndump-board /tmp/b.txt');
  await second.evaluate(() => window.orvelle.storageSettled());
  const later = await readDump(second, '/tmp/b.txt');
  await first.close();
  await second.close();
  const { page } = await openGame(PHONE, { context });
  await run(page, play + 'dump-board /tmp/c.txt');
  assert.strictEqual(await readDump(page, '/tmp/c.txt'), later);
  await context.close();
});

test('level over, and the game in Japanese', async () => {
  for (const [viewport, name] of [[PHONE, 'phone'], [DESKTOP, 'desktop']]) {
    const { page, context } = await openGame(viewport);
    await run(page, 'tap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\nwait 0.5s\nwait-play\n' +
      'solve-level\nwait 4s');
    await shot(page, `level-over-${name}.png`);
    await context.close();
    const ja = await openGame(viewport);
    // The language arrows of the menu: English, then Traditional and Simplified Chinese, Japanese.
    await run(ja.page, 'tap-node mm_btnRight\nwait 0.5s\ntap-node mm_btnRight\nwait 0.5s\ntap-node mm_btnRight\n' +
      'wait 0.5s\nassert label "日本語"\ntap-node mm_btnPlay\n' + HELP_TO_BOARD + 'tap-node hp_btnPlay\n' +
      'wait 0.5s\nwait-play\nwait 1s');
    await shot(ja.page, `game-ja-${name}.png`);
    await ja.context.close();
  }
});

test('a failed assertion reaches the test as exit code 1 with its message', async () => {
  const { context, result } = await runLaunchScript(DESKTOP, 'wait 2s\nassert scene GameBoard\n');
  assert.strictEqual(result.code, 1);
  assert.match(result.errors.join('\n'), /page-script.txt:2: assert scene GameBoard failed: the running scene shows MainMenu/);
  await context.close();
});

async function main() {
  if (!fs.existsSync(path.join(site, 'orvelle.wasm'))) {
    console.error(`web e2e: no web build in ${site} (make web)`);
    process.exit(2);
  }
  const start = Date.now();
  const { server, url } = await serve(site);
  baseUrl = url;
  browser = await launchBrowser();
  let passed = 0, failed = 0;
  for (const t of tests) {
    if (args.only && !t.name.includes(args.only)) continue;
    const t0 = Date.now();
    try {
      await t.fn();
      passed++;
      console.log(`PASS ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${t.name}\n  ${String(e && e.stack || e).split('\n').slice(0, 4).join('\n  ')}`);
    }
  }
  await browser.close();
  server.close();
  console.log(`screenshots: ${shots}`);
  console.log(`web e2e: ${passed} passed, ${failed} failed (${((Date.now() - start) / 1000).toFixed(0)} s)`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error('web e2e: ' + (e && e.stack || e));
  process.exit(2);
});
