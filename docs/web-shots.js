// The browser pictures in docs/ (web-playground.png, web-battle.png), taken in headless Chromium from
// the page that scripts/web.sh builds: a few merges by mouse, then a battle opened and played by touch.
// With --devices, instead the playground on three screens (web-390x844.png, web-360x640.png,
// web-1024x768.png) at their own pixel ratios, after the drawing resolution had time to settle.
//   NODE_PATH=build/web-deps/node/node_modules node docs/web-shots.js [--devices]
'use strict';
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve } = require('../scripts/web-serve.js');

const out = (name) => path.join(__dirname, name);

const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const DEVICES = [
  { width: 390, height: 844, scale: 3 },
  { width: 360, height: 640, scale: 2 },
  { width: 1024, height: 768, scale: 2 },
];

async function deviceShots(url) {
  for (const d of DEVICES) {
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
    const page = await browser.newPage({
      viewport: { width: d.width, height: d.height },
      deviceScaleFactor: d.scale,
      hasTouch: true,
    });
    await page.goto(url);
    await page.waitForFunction(
      () => window.brawlyard.firstFrameMs !== null && window.brawlyard.state().scene === 'PlayGround',
      null,
      { timeout: 60000 },
    );
    await page.waitForTimeout(5000);
    // The level reached while loading is collected (the back key), so the field shows.
    if ((await page.evaluate(() => window.brawlyard.pointOf('BattleButton'))).error) {
      await page.keyboard.press('Escape');
      await page.waitForTimeout(2000);
    }
    const f = await page.evaluate(() => window.brawlyard.frame());
    const file = out(`web-${d.width}x${d.height}.png`);
    await page.screenshot({ path: file });
    console.log(`${file}: canvas ${f.canvas.join('x')} (pixel ratio ${f.pixelRatio}), scene x${f.sceneScale}`);
    await browser.close();
  }
}

(async () => {
  const server = await serve(path.join(__dirname, '../build/web'));
  if (process.argv.includes('--devices')) {
    await deviceShots(`http://127.0.0.1:${server.address().port}/`);
    server.close();
    return;
  }
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
  const page = await browser.newPage({ viewport: { width: 540, height: 960 }, hasTouch: true });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const state = () => page.evaluate(() => window.brawlyard.state());
  const point = (what) => page.evaluate((w) => window.brawlyard.pointOf(w), what);
  await page.waitForFunction(() => window.brawlyard.firstFrameMs !== null && window.brawlyard.state().scene === 'PlayGround');

  // Merge pairs of equal fighters for a while, closing the new-fighter screen after each.
  for (let round = 0; round < 5; ++round) {
    await page.waitForTimeout(2500);
    const field = (await state()).field;
    let pair = null;
    for (let i = 0; i < 16 && !pair; ++i)
      for (let j = i + 1; j < 16 && !pair; ++j) if (field[i] > 0 && field[i] === field[j]) pair = [i, j];
    if (!pair) continue;
    const a = await point(`fighter ${pair[0]}`);
    const b = await point(`platform ${pair[1]}`);
    if (a.error || b.error) continue;
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 10 });
    await page.mouse.up();
    await page.waitForTimeout(1500);
    if ((await point('BattleButton')).error) await page.touchscreen.tap(270, 600);
  }
  await page.waitForTimeout(1500);
  await page.screenshot({ path: out('web-playground.png') });

  const tap = async (name) => {
    const p = await point(name);
    if (!p.error) await page.touchscreen.tap(p.x, p.y);
    return !p.error;
  };
  await tap('BattleButton');
  await page.waitForTimeout(1500);
  await tap('AttackButton');
  for (let i = 0; i < 24; ++i) {
    await tap('TapTap');
    await page.waitForTimeout(120);
  }
  await page.screenshot({ path: out('web-battle.png') });
  await browser.close();
  server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
