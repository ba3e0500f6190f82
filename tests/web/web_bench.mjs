// Figures of the browser build in headless Chromium (scripts/web-test.sh --bench runs it):
// a cold load to the first level frame, what went over the wire, frame times over an
// autoplay of LEVELS levels (36 by default) and the WebAssembly memory at its end.
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { GamePage, PHONE, launch } from './browser.mjs';

const base = process.env.WOBBLE_BASE_URL;
const levels = Number(process.env.WOBBLE_BENCH_LEVELS || 36);
// Another pixel ratio shows how much of a frame is the canvas's size.
const ratio = Number(process.env.WOBBLE_BENCH_DPR || PHONE.deviceScaleFactor);
// What draws the frames ("windowRenderer": "software" is the game's own canvas, "accelerated"
// SDL's WebGL renderer); unset, the page's own choice.
const renderer = process.env.WOBBLE_BENCH_RENDERER || '';

// The server's settings for the page, with the renderer asked for.
async function settingsFile() {
  if (!renderer) return 'web-settings.json';
  const text = await new Promise((resolve, reject) => {
    https.get(`${base}/web-settings.json`, { rejectUnauthorized: false }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve(body));
    }).on('error', reject);
  });
  const settings = { ...JSON.parse(text), windowRenderer: renderer };
  fs.writeFileSync(path.join(process.env.WOBBLE_WEB_DIR, 'bench-settings.json'), JSON.stringify(settings));
  return 'bench-settings.json';
}

// Every animation frame the game waits for, from its callback to the next request: the
// game's own work per frame, and the spacing of frames as the page shows them.
function recordFrames() {
  const original = window.requestAnimationFrame.bind(window);
  window.wobbleFrames = { work: [], interval: [], lastCallback: 0 };
  window.requestAnimationFrame = (callback) => original((t) => {
    const f = window.wobbleFrames;
    const now = performance.now();
    if (f.lastCallback) f.interval.push(now - f.lastCallback);
    f.lastCallback = now;
    f.pending = now;
    callback(t);
  });
  const request = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) => {
    const f = window.wobbleFrames;
    if (f.pending) f.work.push(performance.now() - f.pending);
    f.pending = 0;
    return request(callback);
  };
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
};

const { browser } = await launch();
try {
  const url = `${base}/?autoplay&levels=${levels}&seed=7&verbose&settings=${await settingsFile()}`;
  const game = await GamePage.open(browser, url, async (page) => {
    await page.setViewport({ ...PHONE, deviceScaleFactor: ratio });
    await page.evaluateOnNewDocument(recordFrames);
  });
  const marks = {};
  const at = async (name, pattern) => {
    await game.waitForLine(pattern, 120000);
    marks[name] = await game.page.evaluate(() => performance.now());
  };
  await at('game may start', /game may start/);
  await at('first level frame', /first level frame presented/);
  const transfer = await game.page.evaluate(() => performance.getEntriesByType('resource').concat(
    performance.getEntriesByType('navigation')).filter((e) => /(\/|\.html|wobble\.(js|wasm|data))$/.test(e.name))
    .map((e) => ({ name: e.name.replace(/^.*\//, '') || 'index.html', bytes: e.transferSize, body: e.decodedBodySize })));
  const firstLevelLine = game.lines.find((l) => /first level frame presented/.test(l));
  const startLine = game.lines.find((l) => /game may start/.test(l));
  await game.waitForLine(/^report: /, 3600000);
  const frames = await game.page.evaluate(() => window.wobbleFrames);
  const memory = await game.page.evaluate(() => (window.Module && Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0));
  const report = await game.page.evaluate(() => window.wobbleReport);
  // The first second holds start-up work (fonts, first pictures): the steady figures leave it out.
  const steady = (values) => values.slice(60);
  const mb = (b) => (b / 1048576).toFixed(2);
  const own = await game.page.evaluate(() => !!(window.Module && Module.wobbleShown));
  console.log(`pixel ratio ${ratio}, ${levels} levels, drawn by ${own ? "the game's own canvas" : "SDL's WebGL renderer"}`);
  console.log(`load, navigation to the first level frame: ${(marks['first level frame'] / 1000).toFixed(2)} s`);
  console.log(`  game's own line: "${firstLevelLine}"; "${startLine}"`);
  console.log(`transferred: ${transfer.map((t) => `${t.name} ${mb(t.bytes)} MB (${mb(t.body)} MB unpacked)`).join(', ')}`);
  console.log(`  total ${mb(transfer.reduce((s, t) => s + t.bytes, 0))} MB`);
  console.log(`frames over ${report && report.levels ? report.levels.length : levels} levels: ${frames.work.length}; ` +
    `game work p50 ${percentile(steady(frames.work), 50).toFixed(1)} ms, p99 ${percentile(steady(frames.work), 99).toFixed(1)} ms, ` +
    `max ${Math.max(...steady(frames.work)).toFixed(1)} ms; frame interval p50 ${percentile(steady(frames.interval), 50).toFixed(1)} ms, ` +
    `p99 ${percentile(steady(frames.interval), 99).toFixed(1)} ms`);
  console.log(`WebAssembly memory after the run: ${mb(memory)} MB`);
} finally {
  await browser.close();
}
process.exit(0);
