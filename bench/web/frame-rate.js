// Benchmark of the browser build's frame rate in headless Chromium (WebGL 2 on SwiftShader, the CPU):
// for each device profile, the frames a second in the playground and in a battle (counted by the
// page's own animation frames, after the drawing resolution had time to settle), the resolution it
// settled at, and over a minute of play the game time the world advanced against the real time.
//   NODE_PATH=build/web-deps/node/node_modules node bench/web/frame-rate.js [SITE] [--minute] [--only WxH@R]
// SITE defaults to build/web. Prints one line per profile and the load average before and after.
'use strict';
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/web-serve.js');

const argv = process.argv.slice(2);
const flag = (name) => argv.includes(name);
const value = (name) => (argv.indexOf(name) >= 0 ? argv[argv.indexOf(name) + 1] : null);
const SITE = path.resolve(argv.find((a, i) => !a.startsWith('--') && !(i > 0 && argv[i - 1] === '--only')) ||
  path.join(__dirname, '../../build/web'));
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PROFILES = [
  { name: '390x844@3', width: 390, height: 844, scale: 3, touch: true },
  { name: '360x640@2', width: 360, height: 640, scale: 2, touch: true },
  { name: '1024x768@2', width: 1024, height: 768, scale: 2, touch: true },
  { name: '1280x800@1', width: 1280, height: 800, scale: 1, touch: false },
];
const SETTLE_MS = 5000;
const MEASURE_MS = 5000;

const load = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');

// Animation frames a second over `ms`, counted inside the page: each frame the browser shows calls
// every requested callback once, however long the game's own frame took.
function framesPerSecond(page, ms) {
  return page.evaluate(
    (ms) =>
      new Promise((done) => {
        const start = performance.now();
        let frames = 0;
        const tick = () => {
          const now = performance.now();
          if (now - start >= ms) return done((frames * 1000) / (now - start));
          ++frames;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    ms,
  );
}

// The game's own frame counters, where the build has them (null otherwise).
const frameInfo = (page) => page.evaluate(() => (window.brawlyard.frame ? window.brawlyard.frame() : null));
const state = (page) => page.evaluate(() => window.brawlyard.state());
const point = (page, what) => page.evaluate((w) => window.brawlyard.pointOf(w), what);

async function tap(page, profile, x, y) {
  if (profile.touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// One merge of two equal fighters if there are any (then the new-fighter screen closed).
async function mergeOnce(page, profile) {
  const field = (await state(page)).field;
  for (let i = 0; i < field.length; ++i)
    for (let j = i + 1; j < field.length; ++j)
      if (field[i] > 0 && field[i] === field[j]) {
        const a = await point(page, `fighter ${i}`);
        const b = await point(page, `platform ${j}`);
        if (a.error || b.error) return false;
        await page.mouse.move(a.x, a.y);
        await page.mouse.down();
        await page.mouse.move(b.x, b.y, { steps: 10 });
        await page.mouse.up();
        return true;
      }
  return false;
}

// Until the battle button can be pressed: a test ad closed by its button, any other screen over it
// (a new fighter, a level up) by the back key.
async function closeOverlays(page, profile) {
  for (let i = 0; i < 6; ++i) {
    const battle = await point(page, 'BattleButton');
    if (!battle.error) return;
    const close = await point(page, 'TestAdClose');
    if (!close.error) await tap(page, profile, close.x, close.y);
    else await page.keyboard.press('Escape');
    await page.waitForTimeout(700);
  }
}

function describe(info) {
  if (!info) return 'resolution: not reported';
  return `canvas ${info.canvas[0]}x${info.canvas[1]} (pixel ratio ${info.pixelRatio}), scene x${info.sceneScale}, ` +
    `${info.resolutionChanges} changes since the start`;
}

async function measure(url, profile, minute) {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
  try {
    const page = await browser.newPage({
      viewport: { width: profile.width, height: profile.height },
      deviceScaleFactor: profile.scale,
      hasTouch: profile.touch,
    });
    await page.goto(url);
    await page.waitForFunction(
      () => window.brawlyard && window.brawlyard.firstFrameMs !== null && window.brawlyard.state().scene === 'PlayGround',
      null,
      { timeout: 60000, polling: 200 },
    );
    const row = { profile: profile.name, loadBefore: load() };
    await page.waitForTimeout(SETTLE_MS);
    row.playground = await framesPerSecond(page, MEASURE_MS);
    row.playgroundAt = describe(await frameInfo(page));

    if (minute) {
      // A minute of play: merges when there are pairs, the new-fighter screens closed.
      // The game time, from the page's step counter where the build has one, and from the mini-game's
      // countdown (game seconds) in any build.
      const clock = () => page.evaluate(() => ({ real: performance.now(), countdown: window.brawlyard.state().timeToMiniGame }));
      const before = await frameInfo(page);
      const c0 = await clock();
      const t0 = Date.now();
      while (Date.now() - t0 < 60000) {
        if (await mergeOnce(page, profile)) {
          await page.waitForTimeout(1200);
          await closeOverlays(page, profile);
        }
        await page.waitForTimeout(1500);
      }
      const after = await frameInfo(page);
      const c1 = await clock();
      const countdown = (c0.countdown - c1.countdown) / ((c1.real - c0.real) / 1000);
      row.countdown = `the mini-game countdown ran ${(100 * countdown).toFixed(1)}% of real time`;
      if (before && after) {
        const real = (after.now - before.now) / 1000;
        const game = (after.steps - before.steps) * after.stepSeconds;
        row.minute = `${game.toFixed(2)} s of game time in ${real.toFixed(2)} s (${((100 * game) / real).toFixed(1)}%), ` +
          `${after.droppedSteps - before.droppedSteps} steps dropped`;
      } else {
        row.minute = 'not reported';
      }
    }

    await closeOverlays(page, profile);
    const battle = await point(page, 'BattleButton');
    if (battle.error) {
      console.log(`${profile.name}: no battle button: ${battle.error}`);
      row.battle = NaN;
    } else {
      await tap(page, profile, battle.x, battle.y);
      await page.waitForFunction(() => {
        const s = window.brawlyard.state();
        return s.battle.allyHp > 0 && s.battle.enemyHp > 0;
      }, null, { timeout: 30000, polling: 200 });
      await page.waitForTimeout(3000);
      row.battle = await framesPerSecond(page, MEASURE_MS);
      row.battleAt = describe(await frameInfo(page));
      const s = await state(page);
      row.battleStill = s.battle.allyHp > 0 && s.battle.enemyHp > 0;
    }
    row.loadAfter = load();
    return row;
  } finally {
    await browser.close();
  }
}

(async () => {
  const server = await serve(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
  console.log(`site ${SITE}`);
  const only = value('--only');
  for (const profile of PROFILES.filter((p) => !only || p.name === only)) {
    const r = await measure(url, profile, flag('--minute') && profile.name === (only || '390x844@3'));
    console.log(`${r.profile.padEnd(11)} playground ${r.playground.toFixed(1)} fps (${r.playgroundAt}); ` +
      `battle ${Number.isNaN(r.battle) ? 'not reached' : r.battle.toFixed(1) + ' fps'}` +
      (r.battleAt ? ` (${r.battleAt}${r.battleStill ? '' : ', the battle ended while measured'})` : '') +
      `; load ${r.loadBefore} -> ${r.loadAfter}`);
    if (r.minute) console.log(`${''.padEnd(11)} a minute of play: ${r.minute}; ${r.countdown}`);
  }
  server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
