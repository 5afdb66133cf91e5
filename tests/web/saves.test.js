// Browser saves in Debian's headless Chromium: progress is on disk soon after it happens (a reload, a
// closed browser and a killed one keep a merge made 1.5 s before), storage that fails (full, missing)
// shows the saving notice while play goes on, and one tab plays at a time with a button to move the
// game. Run by `node --test tests/web/` after scripts/web.sh built build/web.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { CHROMIUM, GL_ARGS, PHONE, clearScreens, drag, launch, pointOf, serveSite, until } = require('./support.js');

const NOTICE = 'SaveNoticePanel';

const site = serveSite();

function tempProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'brawlyard-saves-'));
}

async function open(page, errors) {
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(site.url);
  return until(page, () => true);
}

const saves = (page) => page.evaluate(() => window.brawlyard.saves());
const shown = (page, name) => page.evaluate((n) => Module.ccall('BrawlyardShown', 'number', ['string'], [n]) === 1, name);

// The page hidden and shown again: the pause saves at once, whatever else is due.
async function pauseSave(page) {
  await page.evaluate(() => {
    const set = (state) => {
      Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
      Object.defineProperty(document, 'hidden', { value: state === 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    set('hidden');
    set('visible');
  });
}

// Drags one level-1 fighter onto another (waiting for two to arrive) and returns the merged slot. A
// screen that opens meanwhile (a level-up) can take the drag: then it is closed and the drag made again.
async function merge(page) {
  for (let attempt = 0; ; ++attempt) {
    await clearScreens(page);
    const before = await until(page, (s) => s.field.filter((l) => l === 1).length >= 2);
    const [from, to] = before.field.flatMap((l, i) => (l === 1 ? [i] : []));
    await drag(page, from, to);
    try {
      await until(page, new Function(`return (s) => s.field[${to}] === 2`)(), attempt < 2 ? 5000 : 30000);
    } catch (e) {
      if (process.env.SAVES_TEST_SHOTS) await page.screenshot({ path: `${process.env.SAVES_TEST_SHOTS}/merge-${Date.now()}.png` });
      if (attempt < 2) continue;
      throw e;
    }
    await clearScreens(page);
    return to;
  }
}

// Each test has a browser and a profile of its own: three run at a time.
test.describe('browser saves', { concurrency: 3 }, () => {
  test('a merge is kept by a reload 1.5 s later, by closing the browser and by killing it', async () => {
    const profile = tempProfile();
    const errors = [];
    let run = await launch(profile);
    try {
      await open(run.page, errors);
      const first = await merge(run.page);
      await run.page.waitForTimeout(1500);
      await run.page.reload();
      await until(run.page, new Function(`return (s) => s.field[${first}] === 2`)(), 20000);

      // Closed as a player closes it (the browser asked to quit), then opened on the same profile.
      const second = await merge(run.page);
      await run.page.waitForTimeout(1500);
      const cdp = await run.browser.newBrowserCDPSession();
      await cdp.send('Browser.close').catch(() => {});
      await run.exited;
      run = await launch(profile);
      await open(run.page, errors);
      await until(run.page, new Function(`return (s) => s.field[${second}] === 2`)(), 20000);

      // Killed: no page event at all.
      const third = await merge(run.page);
      await run.page.waitForTimeout(1500);
      process.kill(-run.proc.pid, 'SIGKILL');
      await run.exited;
      run = await launch(profile);
      await open(run.page, errors);
      await until(run.page, new Function(`return (s) => s.field[${third}] === 2`)(), 20000);
      assert.deepEqual(errors, []);
    } finally {
      try {
        process.kill(-run.proc.pid, 'SIGKILL');
      } catch (e) {}
      await run.exited;
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test('storage full: the notice shows, play goes on, and saving resumes when space returns', async () => {
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
    try {
      const page = await browser.newPage(PHONE);
      const errors = [];
      await open(page, errors);
      const cdp = await page.context().newCDPSession(page);
      const origin = new URL(site.url).origin;
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
      await pauseSave(page);
      await page.waitForFunction(() => window.brawlyard.saves().failing, null, { timeout: 10000 });
      await page.waitForFunction(() => Module.ccall('BrawlyardShown', 'number', ['string'], ['SaveNoticePanel']) === 1,
        null, { timeout: 5000 });

      // Play goes on under the notice; the merge is kept once space returns.
      const slot = await merge(page);
      await pauseSave(page);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin });
      await page.waitForFunction(() => !window.brawlyard.saves().failing, null, { timeout: 10000 });
      await page.waitForFunction(() => Module.ccall('BrawlyardShown', 'number', ['string'], ['SaveNoticePanel']) === 0,
        null, { timeout: 5000 });
      await page.reload();
      await until(page, new Function(`return (s) => s.field[${slot}] === 2`)(), 20000);
      assert.equal(await shown(page, NOTICE), false);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  test('IndexedDB missing or refusing to open: the game plays with the notice', async (t) => {
    const cases = [
      { name: 'no IndexedDB', script: () => { delete window.indexedDB; }, recovers: false },
      {
        // The first open fails (as a browser with its storage switched off for a moment); a later save
        // opens it and stores the game.
        name: 'first open refused',
        script: () => {
          const open = IDBFactory.prototype.open;
          let refused = 0;
          IDBFactory.prototype.open = function (name, ...rest) {
            if (name === 'brawlyard' && refused++ === 0) throw new DOMException('refused for the test', 'UnknownError');
            return open.call(this, name, ...rest);
          };
        },
        recovers: true,
      },
    ];
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
    try {
      for (const c of cases) {
        await t.test(c.name, async () => {
          const context = await browser.newContext(PHONE);
          const page = await context.newPage();
          await page.addInitScript(c.script);
          const errors = [];
          await open(page, errors);
          await page.waitForFunction(() => Module.ccall('BrawlyardShown', 'number', ['string'], ['SaveNoticePanel']) === 1,
            null, { timeout: 5000 });
          await merge(page);
          await pauseSave(page);
          if (c.recovers) {
            await page.waitForFunction(() => window.brawlyard.saves().done > 0 && !window.brawlyard.saves().failing,
              null, { timeout: 10000 });
            await page.waitForFunction(() => Module.ccall('BrawlyardShown', 'number', ['string'], ['SaveNoticePanel']) === 0,
              null, { timeout: 5000 });
          } else {
            await page.waitForTimeout(300);
            assert.equal(await shown(page, NOTICE), true);
            assert.equal((await saves(page)).done, 0);
          }
          assert.deepEqual(errors, []);
          await context.close();
        });
      }
    } finally {
      await browser.close();
    }
  });

  test('two tabs: the second shows its screen, "Play here" moves the game, a third sees the newest', async () => {
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
    try {
      const context = await browser.newContext(PHONE);
      const errors = [];
      const a = await context.newPage();
      await open(a, errors);
      const fromA = await merge(a);

      // The second tab does not start the game while the first plays.
      const b = await context.newPage();
      b.on('pageerror', (e) => errors.push(e.message));
      await b.goto(site.url);
      await b.waitForSelector('#elsewhere', { state: 'visible', timeout: 20000 });
      assert.match(await b.textContent('#elsewhere'), /Brawlyard is open in another tab/);
      assert.equal(await b.evaluate(() => window.brawlyard.firstFrameMs), null);

      // Play here: the first tab saves, stops and shows the screen; the second plays on from there.
      await b.click('#play-here');
      await until(b, new Function(`return (s) => s.field[${fromA}] === 2`)());
      await a.waitForSelector('#elsewhere', { state: 'visible', timeout: 5000 });
      const fromB = await merge(b);
      await pauseSave(b);
      await b.waitForFunction(() => { const s = window.brawlyard.saves(); return s.stored === s.generation && !s.busy; });

      // The tab that gave the game up writes nothing more, even when hidden and shown again.
      const writesOfA = (await saves(a)).done;
      await pauseSave(a);
      await a.waitForTimeout(200);
      assert.equal((await saves(a)).done, writesOfA);

      const c = await context.newPage();
      c.on('pageerror', (e) => errors.push(e.message));
      await c.goto(site.url);
      await c.waitForSelector('#elsewhere', { state: 'visible', timeout: 20000 });
      await c.click('#play-here');
      const seen = await until(c, new Function(`return (s) => s.field[${fromB}] === 2`)());
      assert.equal(seen.field[fromA], 2);
      await b.waitForSelector('#elsewhere', { state: 'visible', timeout: 5000 });

      // The first tab's button reloads it, and it takes the game over as it starts.
      await a.click('#play-here');
      await until(a, new Function(`return (s) => s.field[${fromB}] === 2`)());
      await c.waitForSelector('#elsewhere', { state: 'visible', timeout: 5000 });
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  test('a game kept by the earlier folder copy (one row per file) is loaded', async () => {
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
    try {
      // A store file with a merge in it, as a game of today writes it.
      const first = await browser.newContext(PHONE);
      const page = await first.newPage();
      const errors = [];
      await open(page, errors);
      const slot = await merge(page);
      await pauseSave(page);
      await page.waitForFunction(() => { const s = window.brawlyard.saves(); return s.stored === s.generation && !s.busy; });
      const image = await page.evaluate(() => Array.from(FS.readFile('/data/prefs.sqlite')));
      const wal = await page.evaluate(() => Array.from(FS.readFile('/data/prefs.sqlite-wal')));
      await first.close();

      // A new profile that holds only the earlier layout: a database named after the folder.
      const second = await browser.newContext(PHONE);
      const old = await second.newPage();
      await old.goto(site.url + 'online.txt');
      await old.evaluate(([db, log]) => new Promise((resolve, reject) => {
        const request = indexedDB.open('/data', 21);
        request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        request.onsuccess = () => {
          const tx = request.result.transaction('FILE_DATA', 'readwrite');
          const rows = tx.objectStore('FILE_DATA');
          rows.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(db) }, '/data/prefs.sqlite');
          rows.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(log) }, '/data/prefs.sqlite-wal');
          tx.oncomplete = () => { request.result.close(); resolve(); };
          tx.onabort = () => reject(tx.error);
        };
        request.onerror = () => reject(request.error);
      }), [image, wal]);
      await open(old, errors);
      await until(old, new Function(`return (s) => s.field[${slot}] === 2`)(), 10000);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  test('a playing tab that the browser froze: "Play here" takes the game all the same', async () => {
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
    try {
      const context = await browser.newContext(PHONE);
      const errors = [];
      const a = await context.newPage();
      await open(a, errors);
      const fromA = await merge(a);
      await a.waitForFunction(() => { const s = window.brawlyard.saves(); return s.stored === s.generation && s.stored > 0 && !s.busy; });
      const frozen = await context.newCDPSession(a);
      await frozen.send('Page.setWebLifecycleState', { state: 'frozen' });

      const b = await context.newPage();
      b.on('pageerror', (e) => errors.push(e.message));
      await b.goto(site.url);
      await b.waitForSelector('#elsewhere', { state: 'visible', timeout: 20000 });
      await b.click('#play-here');
      await until(b, new Function(`return (s) => s.field[${fromA}] === 2`)());
      const fromB = await merge(b);
      await b.waitForFunction(() => { const s = window.brawlyard.saves(); return s.stored === s.generation && !s.busy; });

      // Woken, the first tab finds the game gone: it shows the screen and its save does not win.
      await frozen.send('Page.setWebLifecycleState', { state: 'active' });
      await a.waitForSelector('#elsewhere', { state: 'visible', timeout: 5000 });
      await b.close();
      await a.click('#play-here');
      await until(a, new Function(`return (s) => s.field[${fromB}] === 2 && s.field[${fromA}] === 2`)());
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  test('a game quit from its own screen leaves the way free for another tab', async () => {
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: GL_ARGS });
    try {
      const context = await browser.newContext(PHONE);
      const errors = [];
      const a = await context.newPage();
      await open(a, errors);
      await clearScreens(a);
      await a.keyboard.press('Escape');
      await a.waitForFunction(() => !window.brawlyard.pointOf('QuitButton').error, null, { timeout: 5000 });
      const quit = await pointOf(a, 'QuitButton');
      await a.mouse.click(quit.x, quit.y);
      await a.waitForFunction(() => window.brawlyard.quit && !window.brawlyard.saves().playing, null, { timeout: 5000 });
      const b = await context.newPage();
      await open(b, errors);
      assert.equal(await b.isVisible('#elsewhere'), false);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
});
