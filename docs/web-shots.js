// The browser pictures in docs/ (web-playground.png, web-battle.png), taken in headless Chromium from
// the page that scripts/web.sh builds: a few merges by mouse, then a battle opened and played by touch.
//   NODE_PATH=build/web-deps/node/node_modules node docs/web-shots.js
'use strict';
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve } = require('../scripts/web-serve.js');

const out = (name) => path.join(__dirname, name);

(async () => {
  const server = await serve(path.join(__dirname, '../build/web'));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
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
