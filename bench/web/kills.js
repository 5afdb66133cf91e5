// Benchmark of the browser's loss window: a browser of its own on one profile, killed KILLS times
// (SIGKILL of its whole process group) at seeded random moments of busy play (merges, an upgrade
// bought when affordable, rewarded videos for coins, the sound setting, covering screens closed). The
// page logs every change it shows as done (the field, gold, the sound setting, levels and
// experience), stamped with performance.now() and the game's step count. Just before each kill that
// log is read; after the restart on the same profile the game it comes back with is found in the log,
// and every change after that point was lost. Printed: per kill the lost
// changes and the age of the oldest (the window that kill lost), then the changes lost older than
// 1 s (by wall time and by game time; must be 0), the loss window (the largest age of a lost change),
// the times from each restart to the first frame and to the playground, and the load average.
//   NODE_PATH=build/web-deps/node/node_modules node bench/web/kills.js [KILLS] [SEED]
// KILLS defaults to 30; SEED (an integer) to one taken from the clock. The seed sets the moments of
// the kills; what play has done by then depends on the machine's speed.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('../../scripts/web-serve.js');
const { SITE, clearScreens, drag, frames, launch, pointOf } = require('../../tests/web/support.js');

const KILLS = Number(process.argv[2] || 30);
const SEED = process.argv[3] !== undefined ? Number(process.argv[3]) : Date.now() % 2 ** 31;
// How long each round plays before its kill: uniform in this range. A fighter arrives 6 s after the
// game starts (and every 6 s after), so only the longer rounds have merges to make.
const PLAY_MS = [500, 12000];
const VIDEO_ROUNDS = 0.25;    // the share of rounds that ask for a rewarded video (5 s with nothing to do)
const OLD_MS = 1000;          // a change older than this must never be lost
// What a change to the game is: the record's values that play moves (timers that run down on every
// frame are left out; they are not progress).
const KEYS = ['field', 'gold', 'soundOn', 'currentEXP', 'level', 'speedLevel', 'monsterLevel', 'incomeLevel',
  'highestMonsterLevel'];
const UPGRADES = [['MonsterUpgrade', 'nextMonsterPrice'], ['SpeedUpgrade', 'nextSpeedPrice'], ['IncomeUpgrade', 'nextIncomePrice']];

if (!Number.isInteger(KILLS) || KILLS < 1 || !Number.isInteger(SEED)) {
  console.error('usage: node bench/web/kills.js [KILLS >= 1] [SEED, an integer]');
  process.exit(2);
}

// mulberry32: a small seeded generator, the same moments for the same seed.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const load = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');

// Runs in the page from its start: after each frame (a task queued from the animation frame runs once
// the game's frame is done) the playground's state is compared with the last one seen, and a change is
// logged with its time and the game's step count. The first entry is the game the page came back with.
function recordChanges(keys) {
  const log = (window.brawlyardChanges = []);
  let last = null;
  function look() {
    const b = window.brawlyard;
    if (!b || b.firstFrameMs === null || typeof Module === 'undefined' || !Module._BrawlyardStateJson) return;
    const s = b.state();
    if (s.scene !== 'PlayGround') return;
    const key = JSON.stringify(keys.map((k) => s[k]));
    if (key === last) return;
    last = key;
    // With the saves' generation at that moment: the commits made so far.
    log.push({ t: performance.now(), steps: b.frame().steps, key, gold: s.gold, field: s.field,
      generation: Module.brawlyardSaves ? Module.brawlyardSaves.generation : null });
  }
  const frame = () => {
    requestAnimationFrame(frame);
    setTimeout(look, 0);
  };
  window.brawlyardLook = look;  // the read before a kill looks once more: a frame may have run since
  requestAnimationFrame(frame);
}

async function tap(page, name) {
  const p = await pointOf(page, name);
  await page.mouse.click(p.x, p.y);
  await frames(page, 2);
}

// Busy play until `stop.now`: an upgrade when one is affordable, else a merge of the lowest level that
// has a pair, else (in a round given `video`, once) a rewarded video for coins, else the sound setting
// flipped. A step cut off by the kill ends it; a step that fails before it is counted and play goes on.
async function play(page, stop, counts, video) {
  while (!stop.now) {
    try {
      await clearScreens(page);
      const s = await page.evaluate(() => window.brawlyard.state());
      const buy = UPGRADES.find(([, price]) => s[price] > 0 && s.gold >= s[price]);
      if (buy) {
        await tap(page, buy[0]);
        counts.purchases++;
        continue;
      }
      let pair = null;
      for (let level = 1; level <= 64 && !pair; ++level) {
        const slots = s.field.flatMap((l, i) => (l === level ? [i] : []));
        if (slots.length >= 2) pair = slots.slice(0, 2);
      }
      if (pair) {
        await drag(page, pair[0], pair[1]);
        await frames(page, 2);
        counts.merges++;
      } else if (video) {
        // A rewarded video for coins (when offered): the reward is paid as the ad closes.
        video = false;
        await tap(page, 'FreeCoins');
        counts.videos++;
      } else {
        // Nothing to merge yet: the sound setting flipped in the settings box is a change too.
        await tap(page, 'SettingsButton');
        await tap(page, 'SoundToggle');
        await tap(page, 'SettingsClose');
        counts.settings++;
      }
    } catch (e) {
      if (stop.now) return;
      counts.failedSteps++;
      if (counts.failedSteps <= 5) console.log(`  (a play step failed: ${String(e.message).split('\n')[0]})`);
      await sleep(100);
    }
  }
}

// A browser on `profile` with the game in the playground and its first logged state; the times from
// the browser's start to the first frame and to the playground (the game loaded, play possible).
async function start(profile, url, errors) {
  const begun = Date.now();
  const run = await launch(profile);
  run.page.on('pageerror', (e) => errors.push(e.message));
  await run.page.addInitScript(recordChanges, KEYS);
  await run.page.goto(url);
  await run.page.waitForFunction(() => window.brawlyardChanges && window.brawlyardChanges.length > 0, null,
    { timeout: 60000, polling: 50 });
  const shown = await run.page.evaluate(() => ({
    firstFrame: performance.timeOrigin + window.brawlyard.firstFrameMs,
    playground: performance.timeOrigin + window.brawlyardChanges[0].t,
    back: window.brawlyardChanges[0],
  }));
  return { run, restartMs: shown.firstFrame - begun, playgroundMs: shown.playground - begun, back: shown.back };
}

// What a kill lost: the changes logged after the newest entry equal to the game that came back.
function lostBy(kill, back) {
  let kept = -1;
  for (let i = kill.log.length - 1; i >= 0 && kept < 0; --i) if (kill.log[i].key === back.key) kept = i;
  const lost = kill.log.slice(kept + 1).map((c) => ({
    ms: kill.now - c.t,
    gameS: (kill.steps - c.steps) * kill.stepSeconds,
  }));
  return { matched: kept >= 0, lost };
}

// For a game that is not in the log: the logged state (of any round so far) nearest to it, by the
// number of values that differ, and those values.
function nearest(logs, back) {
  const want = JSON.parse(back.key);
  let best = null;
  logs.forEach((log, round) => log.forEach((c, i) => {
    const got = JSON.parse(c.key);
    const differ = KEYS.filter((k, j) => JSON.stringify(got[j]) !== JSON.stringify(want[j]));
    if (!best || differ.length <= best.differ.length) best = { round, i, c, differ, got };
  }));
  if (!best) return 'nothing logged';
  const values = best.differ.map((k) => `${k} ${JSON.stringify(best.got[KEYS.indexOf(k)])} there, ` +
    `${JSON.stringify(want[KEYS.indexOf(k)])} back`);
  return `nearest logged: round ${best.round + 1}, state ${best.i + 1} of ${logs[best.round].length} ` +
    `(generation ${best.c.generation}); differs in ${values.join('; ') || 'nothing'}`;
}

(async () => {
  const server = await serve(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brawlyard-kills-'));
  const next = random(SEED);
  const choose = random(SEED + 1);  // which rounds ask for a video
  const errors = [];
  const counts = { merges: 0, purchases: 0, videos: 0, settings: 0, failedSteps: 0 };
  const restarts = [];
  const playgrounds = [];
  const windows = [];
  const logs = [];  // every round's log, to place a game that is not in its own
  let oldLost = 0;
  let oldLostGame = 0;
  let unmatched = 0;
  let totalChanges = 0;
  let totalLost = 0;
  const loadAtStart = load();
  console.log(`kills ${KILLS}, seed ${SEED}, load average ${loadAtStart}`);
  let current = null;
  try {
    current = await start(profile, url, errors);
    for (let k = 1; k <= KILLS; ++k) {
      const stop = { now: false };
      const playing = play(current.run.page, stop, counts, choose() < VIDEO_ROUNDS);
      const playMs = PLAY_MS[0] + next() * (PLAY_MS[1] - PLAY_MS[0]);
      await sleep(playMs);
      // What the page showed as done, read just before the kill (the time between is added to ages).
      const kill = await current.run.page.evaluate(() => {
        window.brawlyardLook();
        const f = window.brawlyard.frame();
        const s = window.brawlyard.saves();
        return { now: performance.now(), steps: f.steps, stepSeconds: f.stepSeconds, log: window.brawlyardChanges,
          saves: { generation: s.generation, stored: s.stored, busy: s.busy, failing: s.failing } };
      });
      const readAt = Date.now();
      stop.now = true;
      process.kill(-current.run.proc.pid, 'SIGKILL');
      kill.now += Date.now() - readAt;
      await current.run.exited;
      await playing;

      current = await start(profile, url, errors);
      restarts.push(current.restartMs);
      playgrounds.push(current.playgroundMs);
      logs.push(kill.log);
      const { matched, lost } = lostBy(kill, current.back);
      const oldest = lost.length ? lost[0] : null;
      const old = lost.filter((c) => c.ms > OLD_MS).length;
      const oldGame = lost.filter((c) => c.gameS > OLD_MS / 1000).length;
      totalChanges += kill.log.length - 1;
      totalLost += lost.length;
      oldLost += old;
      oldLostGame += oldGame;
      if (!matched) unmatched++;
      windows.push(oldest ? oldest.ms : 0);
      const s = kill.saves;
      console.log(`kill ${k} after ${(playMs / 1000).toFixed(2)} s of play: ` +
        (matched ? `${lost.length} of ${kill.log.length} logged states lost` : 'the game that came back is not in the log') +
        (oldest ? `, oldest ${oldest.ms.toFixed(0)} ms (${oldest.gameS.toFixed(2)} s of game time)` : '') +
        (lost.length > 1 ? `, newest ${lost[lost.length - 1].ms.toFixed(0)} ms` : '') +
        `; the newest change seen ${(kill.now - kill.log[kill.log.length - 1].t).toFixed(0)} ms before the kill` +
        `; saves: generation ${s.generation}, stored ${s.stored}${s.busy ? ', a write in flight' : ''}` +
        `${s.failing ? ', failing' : ''}; restart to first frame ${current.restartMs.toFixed(0)} ms, to the playground ` +
        `${current.playgroundMs.toFixed(0)} ms`);
      if (old || !matched) {
        const last = kill.log[kill.log.length - 1];
        console.log(`  came back: gold ${current.back.gold}, field ${JSON.stringify(current.back.field)}, ` +
          `generation ${current.back.generation}; last seen: gold ${last.gold}, field ${JSON.stringify(last.field)}, ` +
          `generation ${last.generation}`);
        if (!matched) console.log(`  ${nearest(logs, current.back)}`);
      }
    }
  } finally {
    if (current) {
      try {
        process.kill(-current.run.proc.pid, 'SIGKILL');
      } catch (e) {}
      await current.run.exited;
    }
    fs.rmSync(profile, { recursive: true, force: true });
    server.close();
  }
  console.log(`play: ${counts.merges} merges, ${counts.purchases} upgrades bought, ${counts.videos} coin videos asked for, ` +
    `${counts.settings} sound settings flipped, ${counts.failedSteps} steps failed; ` +
    `${totalChanges} changes logged, ${totalLost} lost`);
  console.log(`changes lost older than 1 s: ${oldLost} (by game time: ${oldLostGame}); kills whose game was not in the log: ${unmatched}`);
  console.log(`loss window (largest age of a lost change): ${Math.max(...windows).toFixed(0)} ms; median per kill ` +
    `${median(windows).toFixed(0)} ms; kills that lost a change: ${windows.filter((w) => w > 0).length} of ${KILLS}`);
  console.log(`restart to first frame (browser start included): median ${median(restarts).toFixed(0)} ms, ` +
    `slowest ${Math.max(...restarts).toFixed(0)} ms; to the playground: median ${median(playgrounds).toFixed(0)} ms, ` +
    `slowest ${Math.max(...playgrounds).toFixed(0)} ms`);
  console.log(`page errors: ${errors.length}${errors.length ? ` (first: ${errors[0]})` : ''}`);
  console.log(`load average: ${loadAtStart} at start, ${load()} at end`);
  process.exitCode = oldLost || unmatched ? 1 : 0;
})().catch((e) => {
  console.error(`kills: ${e.stack || e}`);
  process.exit(2);
});
