// The browser build's frame on a phone in headless Chromium (SwiftShader): the renderer is seen as
// software by its unmasked name, the canvas holds at most 2 pixels per CSS pixel on a 3x screen, and
// the world keeps real time at whatever rate the page draws. Run by `node --test tests/web/`.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');
const { CHROMIUM, GL_ARGS, serveSite } = require('./support.js');

const site = serveSite();

test('a 3x phone: software profile, a capped canvas, and the world in real time', async () => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true });
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(site.url);
    await page.waitForFunction(() => window.brawlyard && window.brawlyard.firstFrameMs !== null, null, { timeout: 30000 });

    const quality = lines.find((l) => l.startsWith('Render quality: '));
    assert.match(quality || '', /SwiftShader.*scene x0\.5/, `software profile from the unmasked name: ${quality}`);

    // Past the scene's loading (a stall, whose backlog is dropped by design).
    await page.waitForFunction(() => window.brawlyard.state().scene === 'PlayGround', null, { timeout: 30000 });
    await page.waitForTimeout(1000);
    const before = await page.evaluate(() => window.brawlyard.frame());
    await page.waitForTimeout(4000);
    const after = await page.evaluate(() => window.brawlyard.frame());
    const css = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.width, r.height];
    });
    assert.ok(after.pixelRatio <= 2 && after.pixelRatio >= 1, `pixel ratio ${after.pixelRatio}`);
    for (const i of [0, 1])
      assert.ok(Math.abs(after.canvas[i] - css[i] * after.pixelRatio) <= 1, `canvas ${after.canvas} for ${css} x${after.pixelRatio}`);

    // Every step due is run, however many frames it took to draw them.
    const real = (after.now - before.now) / 1000;
    const game = (after.steps - before.steps) * after.stepSeconds;
    assert.ok(Math.abs(game - real) <= 0.05 * real + after.stepSeconds, `${game} s of game time in ${real} s`);
    assert.equal(after.droppedSteps, before.droppedSteps);
    assert.ok(after.frames > before.frames);
  } finally {
    await browser.close();
  }
});
