// The browser build played in headless Chromium as a phone (412 x 915 CSS px, pixel ratio
// 2.625, touch) against the development server: scripts/web-test.sh sets it up.
//   WOBBLE_BASE_URL          the server's origin (the page at /)
//   WOBBLE_WEB_DIR           the folder it serves the page from (test settings go there)
//   WOBBLE_DESKTOP           the desktop game, for the same run to compare with
//   WOBBLE_DESKTOP_SETTINGS  settings pointing the desktop game at the same server
//   WOBBLE_ARTIFACTS         where screenshots and reports are left
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { GAME, GamePage, PHONE, center, launch, sleep } from './browser.mjs';

const base = process.env.WOBBLE_BASE_URL;
const webDir = process.env.WOBBLE_WEB_DIR;
const artifacts = process.env.WOBBLE_ARTIFACTS || fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-web-test-'));
if (!base || !webDir) {
  console.error('web_test: run it through scripts/web-test.sh (WOBBLE_BASE_URL and WOBBLE_WEB_DIR unset)');
  process.exit(2);
}
fs.mkdirSync(artifacts, { recursive: true });
const only = process.env.WOBBLE_WEB_TESTS ? process.env.WOBBLE_WEB_TESTS.split(',') : null;

// Full-screen ads cover the game until closed: the touch test plays without them.
const noFullScreenAds = {};
for (const network of ['Admob', 'Unity', 'Facebook'])
  noFullScreenAds[network] = { interstitial: { fill: 0 }, rewarded: { fill: 0 }, appOpen: { fill: 0 } };
fs.writeFileSync(path.join(webDir, 'touch-settings.json'), JSON.stringify({ adNetworks: noFullScreenAds }));

const tests = [];
const test = (name, body) => tests.push({ name, body });
const check = (ok, message) => { if (!ok) throw new Error(message); };

// Shared by the touch test and the reload after it.
const touchProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-touch-profile-'));
const touchUrl = `${base}/?settings=touch-settings.json&seed=7`;

// --- the page -----------------------------------------------------------------------------

test('the canvas fills the portrait screen at the device pixel ratio, letterboxed to 9:16', async () => {
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/?settings=touch-settings.json&seed=3&verbose`);
    await game.waitForLine(/first frame presented/);
    const shape = await game.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { cssW: r.width, cssH: r.height, left: r.left, top: r.top, w: c.width, h: c.height };
    });
    check(Math.abs(shape.cssW - PHONE.width) <= 1, `canvas ${shape.cssW} CSS px wide, the screen is ${PHONE.width}`);
    check(Math.abs(shape.cssH / shape.cssW - 16 / 9) < 0.01, `canvas ${shape.cssW}x${shape.cssH} is not 9:16`);
    check(Math.abs(shape.top - (PHONE.height - shape.cssH) / 2) <= 1, 'the canvas is not centred');
    check(Math.abs(shape.w - shape.cssW * PHONE.deviceScaleFactor) <= 2, `canvas ${shape.w} px for ${shape.cssW} CSS px`);
    // Turned to landscape: the whole game still shows, letterboxed.
    await game.page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
    await sleep(500);
    const wide = await game.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
    check(wide.height <= PHONE.width + 1 && Math.abs(wide.height / wide.width - 16 / 9) < 0.01,
      `landscape canvas ${wide.width}x${wide.height}`);
    check(!game.errors.length, `page errors: ${game.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
});

// Stops the game's frames the way a hidden tab does (it waits for the tab to come back).
function setHidden(game, hidden) {
  return game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

fs.writeFileSync(path.join(webDir, 'webgl-settings.json'),
  JSON.stringify({ adNetworks: noFullScreenAds, windowRenderer: 'accelerated' }));

test('the screen is the game\'s own pixels one for one: same size, not blurred, red and blue in place', async () => {
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/?settings=touch-settings.json&seed=3&verbose`);
    await game.probeUntil('Cards/Card0', (a) => a.length > 0, 60000);
    await sleep(1500);
    await setHidden(game, true);
    await sleep(500);
    // The game's canvas as it drew it (0xAARRGGBB words), sampled on a grid.
    const drawn = await game.page.evaluate(() => {
      const shown = Module.wobbleShown;
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      if (!shown) return { own: false };
      const samples = [];
      for (let y = 3; y < c.height; y += 37)
        for (let x = 5; x < c.width; x += 23) samples.push([x, y, Module.HEAPU32[(shown.at >> 2) + y * shown.pitch + x]]);
      return { own: true, w: c.width, h: c.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height,
        ratio: window.devicePixelRatio, samples };
    });
    check(drawn.own, 'the page does not show the game\'s own canvas');
    check(drawn.w === GAME.width && drawn.h === GAME.height, `the page's canvas is ${drawn.w}x${drawn.h}`);
    const sx = drawn.cssW * drawn.ratio, sy = drawn.cssH * drawn.ratio;
    check(Math.abs(sx - drawn.w) < 0.5 && Math.abs(sy - drawn.h) < 0.5, `the canvas covers ${sx}x${sy} screen pixels`);
    const { png, image } = await game.screenshotPixels();
    fs.writeFileSync(path.join(artifacts, 'own-canvas.png'), png);
    const x0 = Math.round(drawn.left * drawn.ratio), y0 = Math.round(drawn.top * drawn.ratio);
    const colours = new Set();
    let off = 0, worst = '';
    for (const [x, y, argb] of drawn.samples) {
      const want = [(argb >>> 16) & 255, (argb >>> 8) & 255, argb & 255];
      const i = ((y0 + y) * image.width + x0 + x) * 4;
      const got = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
      colours.add(want.join());
      if (want.some((v, k) => Math.abs(v - got[k]) > 2)) {
        if (!off) worst = `at ${x},${y} the game drew rgb(${want}) and the screen shows rgb(${got})`;
        ++off;
      }
    }
    check(colours.size > 20, `only ${colours.size} colours on the screen`);
    check(!off, `${off} of ${drawn.samples.length} pixels differ; first: ${worst}`);
    check(!game.errors.length, `page errors: ${game.errors.join('; ')}`);
  } finally {
    await browser.close();
  }
});

test('a mouse click lands where it points, on the game\'s own canvas and on WebGL', async () => {
  for (const { settings, own } of [{ settings: 'touch-settings.json', own: true }, { settings: 'webgl-settings.json', own: false }]) {
    const { browser } = await launch();
    try {
      const game = await GamePage.open(browser, `${base}/?settings=${settings}&seed=3`);
      const cards = await game.probeUntil('Cards/Card0', (a) => a.length > 0, 60000);
      check(await game.page.evaluate(() => !!Module.wobbleShown) === own,
        `${settings}: the page ${own ? 'does not show' : 'shows'} the game's own canvas`);
      await sleep(800);
      for (const pause of [600, 0]) {
        const at = await game.toPage(center(cards[0]));
        await game.page.mouse.click(at.x, at.y, { delay: 60 });
        await sleep(pause);
      }
      await game.probeUntil('Piece', (a) => a.length > 0, 30000).catch(() => {
        throw new Error(`${settings}: a click on the card did not start the jigsaw`);
      });
      check(!game.errors.length, `${settings}: page errors: ${game.errors.join('; ')}`);
    } finally {
      await browser.close();
    }
  }
});

// --- touch: the first hour ----------------------------------------------------------------

async function chooseCard(game) {
  const cards = await game.probeUntil('Cards/Card0', (a) => a.length > 0, 60000);
  await sleep(800);
  await game.tap(center(cards[0]));
  await sleep(600);
  await game.tap(center(cards[0]));
}

// Each piece is first shown in its own slot, then flies off to the table: where it was
// first seen is its home.
async function solveJigsaw(game) {
  const pieces = await game.probeUntil('Piece', (a) => a.length > 0, 30000);
  const slots = [];
  for (let i = 0; ; ++i) {
    const slot = (await game.probe(`Slot${i}`)).find((s) => s.w > 0);
    if (!slot) break;
    slots.push(slot);
  }
  const homeOf = new Map();
  for (const piece of pieces) {
    const home = slots.find((s) => Math.abs(s.x - piece.x) < 2 && Math.abs(s.y - piece.y) < 2);
    check(home, `a piece first seen at ${Math.round(piece.x)},${Math.round(piece.y)} is in no slot`);
    homeOf.set(piece.id, home);
  }
  // Scattered and come to rest: every piece away from home, and still.
  let last = '';
  await game.probeUntil('Piece', (a) => {
    const away = a.every((p) => !homeOf.has(p.id) || Math.hypot(p.x - homeOf.get(p.id).x, p.y - homeOf.get(p.id).y) > 20);
    const now = JSON.stringify(a.map((p) => [Math.round(p.x), Math.round(p.y)]));
    const still = now === last;
    last = now;
    return away && still;
  }, 30000);
  await sleep(500);
  let moves = 0;
  for (const [id, home] of homeOf) {
    const piece = (await game.probe('Piece')).find((p) => p.id === id);
    check(piece, 'a piece is gone');
    await game.stroke([center(piece), center(home)], 450, 150);
    ++moves;
    await sleep(300);
    const now = (await game.probe('Piece')).find((p) => p.id === id);
    check(now && now.path === `${home.path}/Piece`, `a piece did not stay in ${home.path}: ${now && now.path}`);
  }
  await sleep(1500);  // the confetti
  const next = await game.probeUntil('JigsawPanel/Next', (a) => a.some((b) => b.w > 0), 20000).catch(() => null);
  const button = next && next.find((b) => b.w > 0);
  if (!button) {
    fs.writeFileSync(path.join(artifacts, 'jigsaw.png'), await game.page.screenshot());
    throw new Error(`no Next button after the jigsaw; pieces: ${JSON.stringify((await game.probe('Piece')).map((p) => p.path))}`);
  }
  await game.tap(center(button));
  return moves;
}

async function readTutorial(game) {
  // Each page types itself out; its Continue button moves on.
  for (let page = 0; page < 6; ++page) {
    await sleep(1500);
    if (game.lines.some((l) => /^(info: )?level 1 started/.test(l))) return;
    const buttons = (await game.probe('Continue')) || [];
    const shown = buttons.filter((b) => b.w > 0 && b.x > -b.w && b.x < GAME.width);
    if (process.env.WOBBLE_WEB_TEST_VERBOSE) console.log('  tutorial:', JSON.stringify(shown.map((b) => [b.path, b.x, b.y])));
    if (!shown.length) continue;
    await sleep(6000);
    await game.tap(center(shown[shown.length - 1]));
  }
  fs.writeFileSync(path.join(artifacts, 'tutorial.png'), await game.page.screenshot());
}

// Back and forth over a world rectangle, as a finger rubs.
async function rubWorld(game, cx, cy, w, h, rows = 7) {
  const a = await game.probe(`@${cx - w / 2},${cy + h / 2}`);
  const b = await game.probe(`@${cx + w / 2},${cy - h / 2}`);
  await rubScreen(game, { x: a.x, y: a.y, w: b.x - a.x, h: b.y - a.y }, rows);
}

async function rubScreen(game, r, rows = 7) {
  for (let pass = 0; pass < 2; ++pass) {
    const points = [];
    for (let i = 0; i <= rows; ++i) {
      const y = r.y + (r.h * (i + 0.5 * pass)) / (rows + 0.5);
      points.push({ x: r.x, y }, { x: r.x + r.w, y });
    }
    await game.stroke(points, 1800, 100);
  }
}

async function nextLevel(game, number) {
  const nexts = await game.probeUntil('CompletePanel/Next', (a) => a.some((b) => b.w > 0), 20000)
    .catch(async () => (await game.probe('Next')).filter((b) => /CompletePanel/.test(b.path)));
  check(nexts.length, `no Next button on the panel after level ${number}`);
  await sleep(1500);
  await game.tap(center(nexts.find((b) => b.w > 0) || nexts[0]));
}

test('touch: a card, the jigsaw and three levels (rub, rub, drag) by finger; the solved level on screen', async () => {
  const { browser } = await launch(touchProfile);
  try {
    const game = await GamePage.open(browser, touchUrl);
    await chooseCard(game);
    const moves = await solveJigsaw(game);
    await readTutorial(game);
    await game.waitForLine(/^(info: )?level 1 started: level01/, 60000);
    await sleep(1500);
    await rubWorld(game, 0.95, -1.1, 2.6, 2.0);
    await game.waitForLine(/^(info: )?level 1 completed: level01/, 20000);
    await nextLevel(game, 1);

    await game.waitForLine(/^(info: )?level 2 started: level02/, 20000);
    await sleep(1500);
    const glass = await game.probeUntil('Glass', (a) => a.length > 0);
    await rubScreen(game, glass[0]);
    await game.waitForLine(/^(info: )?level 2 completed: level02/, 20000);
    await sleep(1200);
    const { png, image } = await game.screenshotPixels();
    fs.writeFileSync(path.join(artifacts, 'level02-solved.png'), png);
    // The complete panel is up over the level: many colours, little black inside the game.
    const colours = new Set();
    let dark = 0, inside = 0;
    const box = await game.canvasBox();
    const s = image.width / PHONE.width;
    for (let y = Math.ceil(box.top * s); y < (box.top + box.height) * s - 1; y += 7)
      for (let x = 0; x < image.width; x += 7) {
        const i = (y * image.width + x) * 4;
        const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
        colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
        ++inside;
        if (r + g + b < 30) ++dark;
      }
    check(image.width === Math.round(PHONE.width * PHONE.deviceScaleFactor), `screenshot ${image.width} px wide`);
    check(colours.size > 40, `the solved level shows only ${colours.size} colours`);
    check(dark / inside < 0.2, `the solved level is ${Math.round((100 * dark) / inside)}% black`);
    const panel = await game.probe('CompletePanel');
    check(panel.length > 0, 'no level-complete panel on screen');
    await nextLevel(game, 2);

    await game.waitForLine(/^(info: )?level 3 started: level03/, 20000);
    await sleep(1500);
    const from = await game.probeUntil('Wardrobe/RedOption', (a) => a.length > 0);
    const to = await game.probeUntil('Model', (a) => a.length > 0);
    await game.stroke([center(from[0]), center(to[0])], 800, 200);
    await game.waitForLine(/^(info: )?level 3 completed: level03/, 20000);
    check(moves > 0, 'the jigsaw was never touched');
    check(!game.errors.length, `page errors: ${game.errors.join('; ')}`);
    // Progress reaches IndexedDB at the end of the frame that wrote it.
    await sleep(1500);
  } finally {
    await browser.close();
  }
});

test('reload: the level counter was kept in the browser (level04 next, no intro); back asks to leave', async () => {
  const { browser } = await launch(touchProfile);
  try {
    const game = await GamePage.open(browser, touchUrl);
    const started = await game.waitForLine(/^(info: )?level \d+ started: /, 60000);
    check(/ started: level04\b/.test(started), `after three levels the game began with "${started}"`);
    check(!game.lines.some((l) => /storage unavailable/.test(l)), 'storage reported unavailable');
    // The phone's back gesture walks the page's history: the game asks whether to leave.
    await sleep(1500);
    await game.page.evaluate(() => history.back());
    await game.probeUntil('ExitPopup', (a) => a.some((p) => p.w > 0), 10000);
  } finally {
    await browser.close();
  }
});

// --- the same run as the desktop ---------------------------------------------------------

function desktopReport(levels, seed) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'wobble-desktop-data-'));
  const report = path.join(artifacts, `desktop-${levels}-${seed}.json`);
  execFileSync(process.env.WOBBLE_DESKTOP, ['--headless', '--autoplay', '--levels', String(levels), '--seed', String(seed),
    '--settings', process.env.WOBBLE_DESKTOP_SETTINGS, '--data-dir', dataDir, '--report', report],
  { stdio: ['ignore', 'ignore', 'pipe'], timeout: 300000 });
  return JSON.parse(fs.readFileSync(report, 'utf8'));
}

// Game-time stamps follow each host's clock; everything else of the sections must agree.
const timeKeys = new Set(['atSeconds', 'deviceSeconds', 'appliedAtSeconds', 'startupReleasedAtSeconds']);
function withoutTimes(value) {
  if (Array.isArray(value)) return value.map(withoutTimes);
  if (value && typeof value === 'object')
    return Object.fromEntries(Object.entries(value).filter(([k]) => !timeKeys.has(k)).map(([k, v]) => [k, withoutTimes(v)]));
  return value;
}

test('autoplay of 12 levels through the URL reports the same config and ads as the desktop', async () => {
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/?autoplay&levels=12&seed=7&settings=web-settings.json`);
    const line = await game.waitForLine(/^report: /, 600000);
    const report = await game.page.evaluate(() => window.wobbleReport);
    check(report && JSON.stringify(report) === line.slice('report: '.length), 'window.wobbleReport differs from the console line');
    fs.writeFileSync(path.join(artifacts, 'web-12-7.json'), JSON.stringify(report, null, 2));
    check(game.lines.filter((l) => /^(info: )?level \d+ completed: /.test(l)).length === 12, 'not 12 levels completed');
    const desktop = desktopReport(12, 7);
    check(report.config.source === 'server', `the page's record came from "${report.config.source}"`);
    for (const section of ['config', 'ads']) {
      const a = JSON.stringify(withoutTimes(report[section])), b = JSON.stringify(withoutTimes(desktop[section]));
      check(a === b, `"${section}" differs:\n    page:    ${a.slice(0, 600)}\n    desktop: ${b.slice(0, 600)}`);
    }
    check(await game.page.evaluate(() => window.wobbleExitStatus) === 0, 'the run did not end with status 0');
  } finally {
    await browser.close();
  }
});

test('a hidden tab pauses the game; on return the app-open ad shows, as after a lost window focus', async () => {
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/?autoplay&seed=7&verbose&settings=web-settings.json`);
    await game.waitForLine(/App open ad loaded/, 60000);
    await game.waitForLine(/ level 1 started: /, 60000);
    await setHidden(game, true);
    await sleep(300);
    const seen = game.lines.length;
    await sleep(2000);
    check(!game.lines.slice(seen).some((l) => / (started|completed): /.test(l)), 'the game played on in a hidden tab');
    check(!game.lines.some((l) => /Showing app open ad/.test(l)), 'the app-open ad showed before the return');
    await setHidden(game, false);
    await game.waitForLine(/Showing app open ad/, 15000);
  } finally {
    await browser.close();
  }
});

// --- bad conditions ----------------------------------------------------------------------

test('storage blocked: the game plays and says progress will not be kept', async () => {
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/?autoplay&levels=1&seed=5&settings=web-settings.json`, (page) =>
      page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('blocked', 'SecurityError'); } });
      }));
    await game.waitForLine(/^(info: )?level 1 completed: /, 120000);
    const notice = await game.page.$eval('#notice', (n) => n.textContent);
    check(/progress will not be kept/.test(notice), `the page says "${notice}"`);
  } finally {
    await browser.close();
  }
});

test('no WebAssembly: a clear message instead of the game', async () => {
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/`, (page) =>
      page.evaluateOnNewDocument(() => { delete window.WebAssembly; }));
    await sleep(1000);
    const notice = await game.page.$eval('#notice', (n) => n.textContent);
    check(/needs a browser with WebAssembly/.test(notice), `the page says "${notice}"`);
  } finally {
    await browser.close();
  }
});

test('a dead configuration server: the shipped record, as on the desktop', async () => {
  fs.writeFileSync(path.join(webDir, 'dead-settings.json'), JSON.stringify({
    configServerURL: 'https://127.0.0.1:9', levelsURL: 'https://127.0.0.1:9/levels.json', geoLookupURL: '',
  }));
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${base}/?autoplay&levels=1&seed=5&settings=dead-settings.json`);
    await game.waitForLine(/^report: /, 180000);
    const report = await game.page.evaluate(() => window.wobbleReport);
    check(report.config.source === 'default', `the record came from "${report.config.source}"`);
  } finally {
    await browser.close();
  }
});

// A second server whose configuration endpoint misbehaves; the page on it.
async function faultyServer(fault) {
  const server = spawn(process.env.WOBBLE_DEVSERVER, ['--port', '0', '--tls', '--web', webDir, '--packs', webDir,
    '--fault', fault], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /"configServerURL":"([^"]+)"/.exec(out);
      if (m && /the game's page/.test(out)) resolve(m[1]);
    });
    server.on('exit', () => reject(new Error(`the server with ${fault} did not start: ${out}`)));
  });
  return { origin, stop: () => server.kill() };
}

test('an answer over the size cap is refused as on the desktop: the shipped record plays', async () => {
  const server = await faultyServer('config=huge');
  const { browser } = await launch();
  try {
    const game = await GamePage.open(browser, `${server.origin}/?autoplay&levels=1&seed=5&verbose&settings=web-settings.json`);
    await game.waitForLine(/^report: /, 180000);
    const report = await game.page.evaluate(() => window.wobbleReport);
    check(report.config.source === 'default', `the record came from "${report.config.source}"`);
    check(game.lines.some((l) => /too large/.test(l)), 'no line says the answer was too large');
  } finally {
    await browser.close();
    server.stop();
  }
});

// --- run ---------------------------------------------------------------------------------

let passed = 0, failed = 0;
for (const { name, body } of tests) {
  if (only && !only.some((o) => name.includes(o))) continue;
  const started = Date.now();
  try {
    await body();
    ++passed;
    console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    ++failed;
    console.log(`not ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n  ${String(error && error.stack || error).split('\n').slice(0, 12).join('\n  ')}`);
  }
}
console.log(`screenshots and reports: ${artifacts}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
