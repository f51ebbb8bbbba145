// What the suite (run.js) and the measurements (figures.js) share: a static file server for the
// web build on 127.0.0.1 and headless Chromium.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json'
};

/// Serves `root`; resolves to { server, url }. Requests outside the root get 404.
function serve(root, port = 0) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(path.resolve(root) + path.sep)) { res.writeHead(404); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

/// Chromium for tests: headless, software WebGL, nothing from the network, a fresh profile;
/// --no-sandbox only as root (Chromium refuses to start as root with its sandbox).
function launchBrowser() {
  const flags = ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: flags,
    protocolTimeout: 120000, userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'orvelle-chromium-')) });
}

/// The files a player downloads before the menu can be used (the pictures come later).
const FIRST_DOWNLOAD = ['index.html', 'page.js', 'orvelle-data.js', 'orvelle.js', 'orvelle.wasm', 'orvelle.data'];

module.exports = { serve, launchBrowser, FIRST_DOWNLOAD };
