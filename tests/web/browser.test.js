// The browser build played in Debian's headless Chromium: a merge by mouse, a battle opened by a
// touch tap, saves that survive a hidden page and a reload, a second tab and a new browser, and the
// message a browser without WebGL 2 shows. Run by `node --test tests/web/` after scripts/web.sh built
// build/web; playwright-core comes from build/web-deps/node (NODE_PATH).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { CHROMIUM, GL_ARGS, pointOf, serveSite } = require('./support.js');

const PHONE = { viewport: { width: 540, height: 960 }, hasTouch: true };

const site = serveSite();

// Loads the page and waits for its first frame; uncaught page errors go to `errors`.
async function open(page, errors = []) {
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(site.url);
  await page.waitForFunction(() => window.brawlyard && window.brawlyard.firstFrameMs !== null, null, { timeout: 30000 });
  return errors;
}

const state = (page) => page.evaluate(() => window.brawlyard.state());

// Waits for the playground with its field restored, and returns the state.
async function playground(page, check = () => true) {
  await page.waitForFunction(
    (src) => {
      const s = window.brawlyard.state();
      return s.scene === 'PlayGround' && new Function('s', `return (${src})(s)`)(s);
    },
    check.toString(),
    { timeout: 30000, polling: 100 },
  );
  return state(page);
}

async function hide(page) {
  const before = (await page.evaluate(() => window.brawlyard.saves())).done;
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  // The pause saved; wait until IndexedDB holds it.
  await page.waitForFunction((n) => {
    const s = window.brawlyard.saves();
    return s.done > n && !s.busy;
  }, before, { timeout: 10000 });
}

test('a merge, a battle and the save across a reload, a second tab and a new browser', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brawlyard-web-'));
  let context = await chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, args: GL_ARGS, ...PHONE });
  try {
    let page = context.pages()[0] || (await context.newPage());
    const errors = await open(page);

    // Mouse: one level-1 fighter dragged onto another makes a level 2.
    const start = await playground(page, (s) => s.field.filter((l) => l === 1).length >= 2);
    const ones = start.field.flatMap((l, i) => (l === 1 ? [i] : []));
    const [from, to] = ones;
    const a = await pointOf(page, `fighter ${from}`);
    const b = await pointOf(page, `platform ${to}`);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 10 });
    await page.mouse.up();
    const merged = await playground(page, (s) => s.field.includes(2));
    // The sound device is open (the browser resumes it on that first gesture).
    assert.ok(await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext)), 'sound opened');
    const slot = merged.field.indexOf(2);
    assert.equal(merged.field[from], 0, 'the dragged fighter left its platform');

    // Touch: the new-fighter screen closes on a tap anywhere, then a tap on BATTLE starts the battle.
    await page.waitForTimeout(1500);
    await page.touchscreen.tap(270, 600);
    await page.waitForFunction(() => !window.brawlyard.pointOf('BattleButton').error, null, { timeout: 10000 });
    const battle = await pointOf(page, 'BattleButton');
    await page.touchscreen.tap(battle.x, battle.y);
    await page.waitForFunction(() => {
      const s = window.brawlyard.state();
      return s.battle.allyHp > 0 && s.battle.enemyHp > 0;
    }, null, { timeout: 15000 });

    // Hidden is a pause that saves; the reload finds the merged fighter and the gold.
    await hide(page);
    const saved = await state(page);
    await page.reload();
    await page.waitForFunction(() => window.brawlyard.firstFrameMs !== null, null, { timeout: 30000 });
    let back = await playground(page, (s) => s.field.includes(2));
    assert.equal(back.field[slot], 2, `level 2 back on slot ${slot}: ${back.field}`);
    assert.ok(back.gold >= saved.gold, `gold ${back.gold} >= saved ${saved.gold}`);

    // A second tab does not start a second game on the same save (saves.test.js plays there).
    const tab = await context.newPage();
    await tab.goto(site.url);
    await tab.waitForSelector('#elsewhere', { state: 'visible', timeout: 30000 });
    await tab.close();

    // Closing the browser is the page's quit, which saves too; a new browser finds the game.
    await page.close();
    await context.close();
    context = await chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, args: GL_ARGS, ...PHONE });
    page = context.pages()[0] || (await context.newPage());
    await open(page, errors);
    back = await playground(page, (s) => s.field.includes(2));
    assert.equal(back.field[slot], 2);
    assert.ok(back.gold >= saved.gold);

    // Escape is the back key: it opens the quit screen. A page cannot close itself, so QUIT ends the
    // game and the page offers a new start instead of a dead canvas.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.brawlyard.pointOf('QuitButton').error, null, { timeout: 5000 });
    const quit = await pointOf(page, 'QuitButton');
    await page.mouse.click(quit.x, quit.y);
    await page.waitForSelector('#message', { state: 'visible', timeout: 5000 });
    assert.equal(await page.evaluate(() => window.brawlyard.quit), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('a browser without WebGL 2 shows the message and does not start the game', async () => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--disable-webgl2', ...GL_ARGS] });
  try {
    const page = await browser.newPage(PHONE);
    const requested = [];
    page.on('request', (r) => requested.push(path.basename(new URL(r.url()).pathname)));
    await page.goto(site.url);
    await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
    assert.equal(await page.evaluate(() => window.brawlyard.message), 'no-webgl2');
    assert.match(await page.textContent('#message'), /WebGL 2/);
    assert.ok(!requested.includes('brawlyard.js') && !requested.includes('brawlyard.data'), 'the game does not start');
  } finally {
    await browser.close();
  }
});

test('the connectivity probe fetches the file beside the page: no reply shows the offline strip', async () => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
  try {
    const page = await browser.newPage(PHONE);
    await page.route('**/online.txt', (route) => route.abort('internetdisconnected'));
    await open(page);
    await playground(page);
    await page.waitForFunction(() => !window.brawlyard.pointOf('RetryButton').error, null, { timeout: 20000 });

    // The network is back: Retry probes again and the strip goes away.
    await page.unroute('**/online.txt');
    const retry = await pointOf(page, 'RetryButton');
    await page.mouse.click(retry.x, retry.y);
    await page.waitForFunction(() => !!window.brawlyard.pointOf('RetryButton').error, null, { timeout: 20000 });
  } finally {
    await browser.close();
  }
});
