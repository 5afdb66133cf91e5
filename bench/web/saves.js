// Benchmark of the browser's saves: the size of the store's image, the time from a commit to
// IndexedDB's complete (median and slowest of SAVES saves, each one a pause of the page), and the time
// from "Play here" in a second tab to its first frame.
//   NODE_PATH=build/web-deps/node/node_modules node bench/web/saves.js [SAVES]
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/web-serve.js');

const SITE = path.resolve(__dirname, '../../build/web');
const SAVES = Number(process.argv[2] || 30);
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

(async () => {
  const server = await serve(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // A profile on disk: a context without one keeps IndexedDB in memory.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brawlyard-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS, viewport: { width: 540, height: 960 },
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    await page.waitForFunction(() => window.brawlyard && window.brawlyard.firstFrameMs !== null &&
      window.brawlyard.state().scene === 'PlayGround', null, { timeout: 30000, polling: 100 });
    const times = [];
    let bytes = 0;
    for (let i = 0; i < SAVES; ++i) {
      const before = await page.evaluate(() => window.brawlyard.saves().done);
      await page.evaluate(() => {
        const set = (state) => {
          Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        };
        set('hidden');
        set('visible');
      });
      await page.waitForFunction((n) => window.brawlyard.saves().done > n && !window.brawlyard.saves().busy, before);
      const s = await page.evaluate(() => window.brawlyard.saves());
      times.push(s.writeMs);
      bytes = s.bytes;
      await page.waitForTimeout(100);
    }
    console.log(`image ${bytes} bytes; commit to stored: median ${median(times).toFixed(1)} ms, ` +
      `slowest ${Math.max(...times).toFixed(1)} ms over ${SAVES} saves`);

    const second = await context.newPage();
    await second.goto(url);
    await second.waitForSelector('#elsewhere', { state: 'visible', timeout: 20000 });
    const start = Date.now();
    await second.click('#play-here');
    await second.waitForFunction(() => window.brawlyard && window.brawlyard.firstFrameMs !== null, null, { timeout: 30000 });
    console.log(`Play here to the second tab's first frame: ${Date.now() - start} ms`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    server.close();
  }
})();
