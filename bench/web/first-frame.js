// Benchmark of the browser build: the first frame's time after the page starts loading (cold: a new
// browser profile each run, so nothing is cached), with where the time went, and the sizes of the
// files a player downloads (plain, gzipped, and the brotli copy the server sends).
//   NODE_PATH=build/web-deps/node/node_modules node bench/web/first-frame.js [RUNS]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/web-serve.js');

const SITE = path.resolve(__dirname, '../../build/web');
const RUNS = Number(process.argv[2] || 5);
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

(async () => {
  for (const name of ['brawlyard.wasm', 'brawlyard.js', 'brawlyard.data', 'index.html']) {
    const bytes = fs.readFileSync(path.join(SITE, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    const br = fs.statSync(path.join(SITE, name + '.br'), { throwIfNoEntry: false });
    console.log(`${name.padEnd(15)} ${(bytes.length / 1e6).toFixed(2)} MB, gzipped ${(gz / 1e6).toFixed(2)} MB` +
                (br ? `, sent ${(br.size / 1e6).toFixed(2)} MB (brotli)` : ''));
  }
  const server = await serve(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const rows = [];
  for (let i = 0; i < RUNS; ++i) {
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
    const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
    await page.goto(url);
    await page.waitForFunction(() => window.brawlyard && window.brawlyard.firstFrameMs !== null, null, { timeout: 30000 });
    rows.push(await page.evaluate(() => {
      const t = window.brawlyard.times || {};
      const res = (n) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(n));
      return {
        firstFrame: window.brawlyard.firstFrameMs,
        wasmLoaded: res('brawlyard.wasm') ? res('brawlyard.wasm').responseEnd : NaN,
        dataLoaded: res('brawlyard.data') ? res('brawlyard.data').responseEnd : NaN,
        runtimeReady: t.runtimeReady,
      };
    }));
    await browser.close();
  }
  server.close();
  for (const key of Object.keys(rows[0])) {
    const xs = rows.map((r) => r[key]).filter((x) => typeof x === 'number' && !Number.isNaN(x));
    if (xs.length) console.log(`${key.padEnd(13)} median ${median(xs).toFixed(0)} ms  (${xs.map((x) => x.toFixed(0)).join(', ')})`);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
