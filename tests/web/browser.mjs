// Headless Chromium as a phone: launches the browser, opens the game's page with a phone's
// viewport and touch, collects its console, and aims real touches (DevTools
// Input.dispatchTouchEvent) at the game's screen.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// The game's own screen, in its pixels.
export const GAME = { width: 1080, height: 1920 };

export function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium found (apt-get install chromium, or set CHROMIUM)');
}

// A fresh profile every time: nothing kept from an earlier run unless the caller reuses it.
export async function launch(profileDir) {
  const userDataDir = profileDir || fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', `--user-data-dir=${userDataDir}`,
    // The development server's certificate is made for the session.
    '--ignore-certificate-errors'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    acceptInsecureCerts: true, defaultViewport: PHONE, protocolTimeout: 600000 });
  return { browser, userDataDir };
}

// One page of the game with its console kept as lines.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (message) => {
      const text = message.text();
      this.lines.push(text);
      if (process.env.WOBBLE_WEB_TEST_VERBOSE) console.log(`  [page] ${text.slice(0, 200)}`);
      this.waiters = this.waiters.filter((w) => !(w.test(text) && (w.resolve(text), true)));
    });
    page.on('pageerror', (error) => {
      this.errors.push(String(error && error.message));
      if (process.env.WOBBLE_WEB_TEST_VERBOSE) console.log(`  [page error] ${String(error && error.stack).slice(0, 600)}`);
    });
  }

  static async open(browser, url, beforeLoad) {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const game = new GamePage(page);
    if (beforeLoad) await beforeLoad(page);
    game.cdp = await page.createCDPSession();
    await page.goto(url, { waitUntil: 'load' });
    return game;
  }

  // The first console line (from now on, or already seen) that matches.
  waitForLine(pattern, timeoutMs = 60000) {
    const test = (text) => pattern.test(text);
    const seen = this.lines.find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const waiter = { test, resolve: (text) => { clearTimeout(timer); resolve(text); } };
      this.waiters.push(waiter);
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no console line like ${pattern} within ${timeoutMs / 1000} s; last lines:\n    ` +
          this.lines.slice(-8).join('\n    ')));
      }, timeoutMs);
    });
  }

  probe(query) {
    return this.page.evaluate((q) => {
      if (!window.Module || !Module.calledRun || !Module._wobble_probe) return null;
      // A plain call: the game is between frames, waiting for the next one.
      const size = Module.lengthBytesUTF8(q) + 1;
      const text = Module._malloc(size);
      Module.stringToUTF8(q, text, size);
      try {
        return JSON.parse(Module.UTF8ToString(Module._wobble_probe(text)));
      } finally {
        Module._free(text);
      }
    }, query);
  }

  // Polls the probe until `accept` takes its answer.
  async probeUntil(query, accept, timeoutMs = 30000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const answer = await this.probe(query);
      if (answer && accept(answer)) return answer;
      if (Date.now() > until) throw new Error(`probe ${query}: not as wanted within ${timeoutMs / 1000} s: ` +
        JSON.stringify(answer).slice(0, 300));
      await sleep(200);
    }
  }

  async canvasBox() {
    return this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
  }

  // Game pixels to the page's CSS pixels, where touches land.
  async toPage(point) {
    const box = this.box || (this.box = await this.canvasBox());
    return { x: box.left + (point.x / GAME.width) * box.width, y: box.top + (point.y / GAME.height) * box.height };
  }

  async touch(type, point) {
    const touchPoints = type === 'touchEnd' ? [] : [{ ...(await this.toPage(point)), id: 0, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async tap(point) {
    await this.touch('touchStart', point);
    await sleep(60);
    await this.touch('touchEnd', point);
    await sleep(120);
  }

  // A finger pressed at the first point, moved through the rest over `ms`, lifted at the end.
  async stroke(points, ms = 600, restMs = 150) {
    await this.touch('touchStart', points[0]);
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; ++i) {
      const at = (i / steps) * (points.length - 1);
      const k = Math.min(points.length - 2, Math.floor(at));
      const f = at - k;
      const p = { x: points[k].x + (points[k + 1].x - points[k].x) * f, y: points[k].y + (points[k + 1].y - points[k].y) * f };
      await this.touch('touchMove', p);
      await sleep(16);
    }
    await sleep(restMs);
    await this.touch('touchEnd', points[points.length - 1]);
    await sleep(100);
  }

  async screenshotPixels() {
    const png = await this.page.screenshot({ type: 'png' });
    return { png, image: decodePng(png) };
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const center = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// Enough of PNG for a screenshot: 8-bit RGB or RGBA, not interlaced.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const colour = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colour !== 2 && colour !== 6)) throw new Error('unsupported PNG');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) pixels[(y * width + x) * 4 + k] = line[x * channels + k];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}
