// The browser build as a phone app, in Debian's headless Chromium: the manifest and its icons, the
// offline worker (a reload with the network cut plays; a new build takes over whole), the
// "turn your phone" screen, the safe area, the wake lock, vibration and the console's levels.
// Run by `node --test tests/web/` after scripts/web.sh built build/web.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { SITE, CHROMIUM, GL_ARGS, pointOf, firstFrame } = require('./support.js');
const { serve } = require('../../scripts/web-serve.js');
const { pack } = require('../../scripts/web-pack.js');

// The turned phone's picture: docs/web-turned.png is taken with SHOTS_DIR=docs.
const SHOTS = process.env.SHOTS_DIR ? path.resolve(process.env.SHOTS_DIR) : os.tmpdir();
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true };

let browser;
let server;
let url;
test.before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'sw.js')), 'build/web is not built: bash scripts/web.sh');
  browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
  server = await serve(SITE);
  url = `http://127.0.0.1:${server.address().port}/`;
});
test.after(async () => {
  if (server) server.close();
  if (browser) await browser.close();
});

async function open(page, at = url) {
  await page.goto(at);
  await firstFrame(page);
}

const controlled = (page) =>
  page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 30000 });

// Drags one level-1 fighter onto another and waits for the level 2.
async function merge(page) {
  await page.waitForFunction(
    () => {
      const s = window.brawlyard.state();
      return s.scene === 'PlayGround' && s.field.filter((l) => l === 1).length >= 2;
    },
    null,
    { timeout: 30000, polling: 100 },
  );
  const field = (await page.evaluate(() => window.brawlyard.state())).field;
  const [from, to] = field.flatMap((l, i) => (l === 1 ? [i] : []));
  const a = await pointOf(page, `fighter ${from}`);
  const b = await pointOf(page, `platform ${to}`);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 10 });
  await page.mouse.up();
  await page.waitForFunction(() => window.brawlyard.state().field.includes(2), null, { timeout: 10000 });
}

function pngSize(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest is found from the page, with its icons at their sizes', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(url);
    const links = await page.evaluate(() => ({
      manifest: document.querySelector('link[rel=manifest]').href,
      apple: document.querySelector('link[rel=apple-touch-icon]').href,
    }));
    const reply = await context.request.get(links.manifest);
    assert.match(reply.headers()['content-type'], /^application\/manifest\+json/);
    const manifest = await reply.json();
    assert.equal(manifest.name, 'Brawlyard');
    assert.ok(manifest.short_name);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    const seen = [];
    for (const icon of manifest.icons.filter((i) => i.type === 'image/png')) {
      const bytes = await (await context.request.get(new URL(icon.src, links.manifest).href)).body();
      assert.equal(pngSize(bytes), icon.sizes, icon.src);
      seen.push(`${icon.sizes} ${icon.purpose}`);
    }
    assert.deepEqual(seen.sort(), ['192x192 any', '512x512 any', '512x512 maskable']);
    assert.equal(pngSize(await (await context.request.get(links.apple)).body()), '180x180');
  } finally {
    await context.close();
  }
});

test('after one load the worker controls the page; with the network cut a reload plays a merge', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await open(page);
    await controlled(page);

    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    // The connectivity probe is never answered from the cache: the game knows it is offline.
    await page.waitForFunction(() => !window.brawlyard.pointOf('RetryButton').error, null, { timeout: 20000 });
    await merge(page);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A copy of the build with marks in its page and its code, packed as a build of its own.
function markedBuild(dir, mark) {
  fs.mkdirSync(dir, { recursive: true });
  for (const name of fs.readdirSync(SITE)) if (!/\.(gz|br)$/.test(name)) fs.copyFileSync(path.join(SITE, name), path.join(dir, name));
  const html = path.join(dir, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('</body>', `<script>window.htmlMark = '${mark}';</script>\n</body>`));
  fs.appendFileSync(path.join(dir, 'brawlyard.js'), `\nwindow.jsMark = '${mark}';\n`);
  return pack(dir);
}

test('a new build served over the old one takes over whole, and the old cache goes', async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'brawlyard-pwa-'));
  const live = path.join(tmp, 'live');
  const older = markedBuild(live, 'A');
  const newer = markedBuild(path.join(tmp, 'b'), 'B');
  assert.notEqual(older, newer);
  const site = await serve(live);
  const context = await browser.newContext(PHONE);
  try {
    // Every page that showed a frame reports the marks it ran with, across its reloads.
    const runs = [];
    await context.exposeFunction('reportMarks', (html, js) => runs.push(`${html}${js}`));
    await context.addInitScript(() =>
      window.addEventListener('brawlyard-first-frame', () => window.reportMarks(window.htmlMark, window.jsMark)),
    );
    const page = await context.newPage();
    await open(page, `http://127.0.0.1:${site.address().port}/`);
    await controlled(page);

    for (const name of fs.readdirSync(path.join(tmp, 'b')))
      fs.copyFileSync(path.join(tmp, 'b', name), path.join(live, name));
    await page.reload();
    // The page loads the old build from its cache, finds the new one, and loads again from it.
    const deadline = Date.now() + 40000;
    while (!runs.includes('BB') && Date.now() < deadline) await page.waitForTimeout(200);
    assert.equal(runs[0], 'AA');
    assert.ok(runs.includes('BB'), `runs: ${runs}`);
    assert.deepEqual(runs.filter((r) => r !== 'AA' && r !== 'BB'), [], 'no page mixed two builds');
    await firstFrame(page);
    const caches = await page.evaluate(() => caches.keys());
    assert.deepEqual(caches, [`brawlyard-${newer}`]);
  } finally {
    await context.close();
    site.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

test('a phone turned sideways shows the turn screen and the game waits; upright it plays', async () => {
  const cases = [
    { name: 'phone sideways', viewport: { width: 844, height: 390 }, hasTouch: true, turned: true },
    { name: 'tablet sideways', viewport: { width: 1024, height: 768 }, hasTouch: true, turned: false },
    { name: 'desktop window', viewport: { width: 1280, height: 800 }, hasTouch: false, turned: false },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: c.viewport, deviceScaleFactor: 2, hasTouch: c.hasTouch });
    try {
      const page = await context.newPage();
      await open(page);
      assert.equal(await page.evaluate(() => window.brawlyard.turned), c.turned, c.name);
      assert.equal(await page.isVisible('#turn'), c.turned, c.name);
      if (!c.turned) continue;
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(SHOTS, 'web-turned.png') });
      // Paused: the game's clock stands while turned.
      const frames = () => page.evaluate(() => Browser.mainLoop.currentFrameNumber);  // emscripten's loop
      const before = await frames();
      await page.waitForTimeout(500);
      assert.equal(await frames(), before, 'no frame while turned');

      await page.setViewportSize({ width: 390, height: 844 });
      await page.waitForFunction(() => !window.brawlyard.turned, null, { timeout: 5000 });
      assert.equal(await page.isVisible('#turn'), false);
      await page.waitForFunction((n) => Browser.mainLoop.currentFrameNumber > n + 5, before, { timeout: 5000 });
      const box = await page.locator('#canvas').boundingBox();
      assert.equal(box.width, 390, 'upright the game fills the width');
    } finally {
      await context.close();
    }
  }
});

test('the game stays inside the safe area', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await open(page);
    // Headless Chromium has no notch: the insets the page asks for are set as a phone's would be.
    await page.addStyleTag({ content: 'body { padding: 47px 0 34px 0 !important; }' });
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    const box = await page.locator('#canvas').boundingBox();
    assert.equal(box.y, 47);
    assert.equal(box.y + box.height, 844 - 34);
    assert.ok(box.width <= 390);
  } finally {
    await context.close();
  }
});

// Stand-ins for the wake lock and vibration, which headless Chromium does not give a page.
function fakeDevice(vibrate) {
  window.calls = [];
  if (vibrate) Object.defineProperty(navigator, 'vibrate', { value: (ms) => window.calls.push(`vibrate ${ms}`) > 0 });
  else delete Navigator.prototype.vibrate;
  const wakeLock = {
    async request(kind) {
      window.calls.push(`lock ${kind}`);
      const sentinel = new EventTarget();
      sentinel.release = async () => {
        window.calls.push('release');
        sentinel.dispatchEvent(new Event('release'));
      };
      return sentinel;
    },
  };
  Object.defineProperty(navigator, 'wakeLock', { value: wakeLock, configurable: true });
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('the wake lock follows visibility, a merge vibrates on a touch screen, log lines keep their level', async () => {
  const cases = [
    { name: 'touch', hasTouch: true, vibrate: true, felt: true },
    { name: 'mouse', hasTouch: false, vibrate: true, felt: false },
    { name: 'no vibration', hasTouch: true, vibrate: false, felt: false },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ ...PHONE, hasTouch: c.hasTouch });
    try {
      await context.addInitScript(fakeDevice, c.vibrate);
      const page = await context.newPage();
      const errors = [];
      const consoleLines = [];
      page.on('pageerror', (e) => errors.push(e.message));
      page.on('console', (m) => consoleLines.push({ type: m.type(), text: m.text() }));
      await open(page);
      await page.waitForFunction(() => window.brawlyard.wakeLock === 'held', null, { timeout: 5000 });
      await merge(page);
      await page.waitForTimeout(200);
      const vibrations = (await page.evaluate(() => window.calls)).filter((l) => l.startsWith('vibrate'));
      assert.deepEqual(vibrations, c.felt ? ['vibrate 30'] : [], c.name);

      await setHidden(page, true);
      assert.equal(await page.evaluate(() => window.brawlyard.wakeLock), 'released', c.name);
      await setHidden(page, false);
      await page.waitForFunction(() => window.brawlyard.wakeLock === 'held', null, { timeout: 5000 });
      const locks = (await page.evaluate(() => window.calls)).filter((l) => !l.startsWith('vibrate'));
      assert.deepEqual(locks, ['lock screen', 'release', 'lock screen'], c.name);
      assert.deepEqual(errors, [], c.name);

      const quality = consoleLines.find((l) => l.text.startsWith('Render quality:'));
      assert.ok(quality, 'the renderer line arrived');
      assert.equal(quality.type, 'info');
    } finally {
      await context.close();
    }
  }
});
