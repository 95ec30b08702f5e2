// harness.mjs: the built page served on loopback and opened in headless Chromium (Debian's, or
// CHROMIUM's), at a phone's landscape size, with the page's test hooks.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

// Serves the folder's files on 127.0.0.1 at a free port.
export async function serve(dir) {
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(path.resolve(dir))) return res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => server.close(ok)) };
}

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A phone held sideways: 844 × 390 CSS pixels at 3 device pixels each, touch only.
export const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

export async function launch(userDataDir) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
  // Chromium starts as root only without its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir });
}

// Opens the page in a context of its own (its own storage: a first start) and waits until the
// game has drawn some frames; errors on the page are collected.
export async function open(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.setViewport(phone);
  await page.goto(url);
  await framesPast(page, 10);
  return page;
}

export async function framesPast(page, n, timeout = 60000) {
  const start = await page.evaluate(() => (window.Module && Module.cmFrames) | 0);
  await page.waitForFunction((until) => window.Module && (Module.cmFrames | 0) >= until, { timeout }, start + n);
}

// The game's hooks, through the page.
export const game = {
  read: (page, ref) => page.evaluate((r) => Module.ccall('cm_read', 'string', ['number', 'string'], [Module.cmGame, r]), ref),
  centre: async (page, ref) => {
    const at = await page.evaluate(
      (r) => Module.ccall('cm_centre', 'string', ['number', 'string'], [Module.cmGame, r]), ref);
    if (!at) throw new Error(`no centre for ${ref}`);
    const [x, y] = at.split(',').map(Number);
    return { x, y };
  },
  scene: (page) => page.evaluate(() => Module.ccall('cm_scene', 'number', ['number'], [Module.cmGame])),
  loadScene: (page, i) => page.evaluate((n) => Module.ccall('cm_load_scene', null, ['number', 'number'], [Module.cmGame, n]), i),
  savedInt: (page, key) => page.evaluate(
    (k) => Module.ccall('cm_saved_int', 'number', ['number', 'string'], [Module.cmGame, k]), key),
  storeInt: (page, key, v) => page.evaluate(
    (k, n) => Module.ccall('cm_store_int', null, ['number', 'string', 'number'], [Module.cmGame, k, n]), key, v),
  highQuality: (page) => page.evaluate(() => Module.ccall('cm_quality', 'number', ['number'], [Module.cmGame]) === 1),
  synced: (page) => page.evaluate(() => Module.ccall('cm_synced', 'number', ['number'], [Module.cmGame]) === 1),
};

// The screenshot's pixels at CSS points, as [r, g, b] each.
export async function pixels(page, points) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, pts, scale) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return pts.map(({ x, y }) => Array.from(g.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data.slice(0, 3)));
  }, png, points, phone.deviceScaleFactor);
}

// Touch points through the browser's own touch input: each start, move or end event carries
// every finger still down, as a phone's do.
// One session per page: the browser follows a touch sequence within a session.
export async function touch(page, type, points) {
  page.touchSession ??= await page.createCDPSession();
  await page.touchSession.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(({ x, y, id }) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}
