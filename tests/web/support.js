// What the browser tests and benchmarks share: the built site served on loopback, Debian's Chromium
// with WebGL 2 on the CPU (this machine has no GPU), a browser of our own on a profile (so that it can
// be killed), the page's test hooks and the steps of play (a drag, closing what covers the field).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/web-serve.js');

const SITE = path.resolve(__dirname, '../../build/web');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const GL_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PHONE = { viewport: { width: 540, height: 960 } };

// Serves build/web for one file's tests: `site.url` is the page's address once they run.
function serveSite() {
  const site = { server: null, url: null };
  test.before(async () => {
    assert.ok(fs.existsSync(path.join(SITE, 'brawlyard.wasm')), 'build/web is not built: bash scripts/web.sh');
    site.server = await serve(SITE);
    site.url = `http://127.0.0.1:${site.server.address().port}/`;
  });
  test.after(() => site.server && site.server.close());
  return site;
}

const firstFrame = (page) =>
  page.waitForFunction(() => window.brawlyard && window.brawlyard.firstFrameMs !== null, null, { timeout: 30000 });

// Where a fighter, a platform or a button is on the page, in CSS pixels.
async function pointOf(page, what) {
  const p = await page.evaluate((w) => window.brawlyard.pointOf(w), what);
  assert.ok(!p.error, `${what}: ${p.error}`);
  return p;
}

// Waits until the game's state passes `check` (a function of the state, run in the page).
async function until(page, check, timeout = 30000) {
  await page.waitForFunction(
    (src) => {
      if (!window.brawlyard || window.brawlyard.firstFrameMs === null) return false;
      const s = window.brawlyard.state();
      return s.scene === 'PlayGround' && new Function('s', `return (${src})(s)`)(s);
    },
    check.toString(),
    { timeout, polling: 100 },
  );
  return page.evaluate(() => window.brawlyard.state());
}

// Resolves once the page has drawn `n` more frames (the game's frame runs on each).
function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(count + 1);
  }), n);
}

// Closes what covers the field (a test ad by its X once it may close, a level-up's reward, the
// time-away pay, the new-fighter screen) until BATTLE can be pressed again.
async function clearScreens(page) {
  for (const end = Date.now() + 30000; Date.now() < end;) {
    const found = await page.evaluate(() => {
      if (!window.brawlyard.pointOf('BattleButton').error) return null;
      for (const name of ['TestAdClose', 'LevelUpCollect', 'OfflineCollect']) {
        const p = window.brawlyard.pointOf(name);
        if (!p.error) return p;
      }
      return { x: 270, y: 600 };  // the new-fighter screen closes on a tap anywhere
    });
    if (!found) return;
    await page.mouse.click(found.x, found.y);
    await frames(page, 3);
  }
  if (process.env.SAVES_TEST_SHOTS) await page.screenshot({ path: `${process.env.SAVES_TEST_SHOTS}/covered-${Date.now()}.png` });
  assert.fail(`the field stays covered: ${JSON.stringify(await page.evaluate(() => window.brawlyard.state()))}`);
}

// A browser of our own on a profile, so that the test knows its process (to kill it).
async function launch(profile) {
  fs.rmSync(path.join(profile, 'DevToolsActivePort'), { force: true });
  const proc = spawn(
    CHROMIUM,
    ['--headless', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--no-first-run', '--no-default-browser-check', '--remote-debugging-port=0',
      `--user-data-dir=${profile}`, '--window-size=540,960', ...GL_ARGS, 'about:blank'],
    { detached: true, stdio: 'ignore' },
  );
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  // The browser writes its debugging port here once it listens.
  const portFile = path.join(profile, 'DevToolsActivePort');
  const readPort = () => (fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8').split('\n') : []);
  for (let i = 0; i < 600 && readPort().length < 2; ++i) await new Promise((r) => setTimeout(r, 50));
  const port = readPort()[0];
  assert.ok(port, 'the browser did not start');
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const page = await browser.contexts()[0].newPage();
  await page.setViewportSize(PHONE.viewport);
  return { proc, exited, browser, page };
}

// Drags the fighter in slot `from` onto the platform of slot `to`. A drawn frame between the steps (the
// game reads the pointer once a frame; on a loaded machine a frame takes 100 ms or more): a press and
// the move away in one frame would grab the wrong fighter.
async function drag(page, from, to) {
  const a = await pointOf(page, `fighter ${from}`);
  const b = await pointOf(page, `platform ${to}`);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await frames(page, 2);
  for (let i = 1; i <= 4; ++i) {
    await page.mouse.move(a.x + ((b.x - a.x) * i) / 4, a.y + ((b.y - a.y) * i) / 4);
    await frames(page, 1);
  }
  await frames(page, 1);
  await page.mouse.up();
}

module.exports = {
  SITE, CHROMIUM, GL_ARGS, PHONE, serveSite, firstFrame, pointOf, until, frames, drag, clearScreens, launch,
};
