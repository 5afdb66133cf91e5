// What the browser tests share: the built site served on loopback, Debian's Chromium with WebGL 2 on
// the CPU (this machine has no GPU), and the page's test hooks.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { serve } = require('../../scripts/web-serve.js');

const SITE = path.resolve(__dirname, '../../build/web');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const GL_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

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

module.exports = { SITE, CHROMIUM, GL_ARGS, serveSite, firstFrame, pointOf };
