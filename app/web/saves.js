// Brawlyard's saves in the browser, and one game per browser profile.
//
// The store's file lives in memory (/data). After every commit the game hands over the file's image
// (Module.brawlyardCommitted) and it goes straight to IndexedDB in a transaction of its own, committed
// at once, under a generation one above the last. A write also drops the generations below its own,
// so an older write that lands late never hides a newer one, and the page loads the highest. Nothing
// is left for the moment the page is hidden or closed: what was committed is already on its way.
//
// Storage that fails (quota, an aborted or refused transaction, IndexedDB that does not open or is not
// there) never stops the game: the page tells the game (_BrawlyardCopyFailed), which shows its saving
// notice, and the newest image is written again until a write succeeds.
//
// One tab plays: it holds a Web Lock while its game runs. Another tab shows a screen with a button to
// play there; pressing it asks the playing tab (BroadcastChannel) to give up: that tab saves, stops its
// game, hands its newest image over, shows the same screen and lets the lock go.
(function () {
  'use strict';
  var DB_NAME = 'brawlyard';
  var DB_STORE = 'saves';
  var LOCK = 'brawlyard-game';
  var FILE = '/data/prefs.sqlite';
  // Earlier versions kept the folder as files in this database (one row per path).
  var OLD_DB = '/data';
  var OLD_STORE = 'FILE_DATA';
  var PLAY_HERE = 'brawlyard.playHere';  // sessionStorage: "play here" pressed, across this tab's reload
  var OPEN_TIMEOUT_MS = 5000;
  // A page reloading lets the lock go as it leaves; its new page waits this long before it decides
  // that another tab plays.
  var LOCK_GRACE_MS = 1500;
  var HANDOVER_WAIT_MS = 500;  // for the giving tab's newest image, once the lock is ours
  var GIVE_UP_WAIT_MS = 3000;  // for the giving tab's last write before it lets the lock go
  var TAKE_OVER_WAIT_MS = 5000;  // for the playing tab to let the lock go before it is taken
  var STOLEN_GENERATIONS = 1e6;  // how far above a tab that did not answer the taking tab counts
  var RETRY_MS = [500, 1000, 2000, 4000];

  // What tests and tools read (window.brawlyard.saves()).
  var saves = (Module.brawlyardSaves = {
    done: 0,          // writes that reached IndexedDB
    failed: 0,        // writes that did not
    busy: false,      // a write is in flight
    generation: 0,    // the newest image's generation
    stored: 0,        // the newest generation known to be in IndexedDB
    failing: false,   // the newest image is not stored: the game shows its notice
    error: null,      // why, while failing
    playing: false,   // this tab holds the game
    persisted: null,  // the browser's answer to navigator.storage.persist()
    writeMs: null,    // the latest stored write: ms from the commit to IndexedDB's complete
    bytes: 0,         // the newest image's size
  });

  var db = null;
  var opening = null;
  var baseKnown = false;  // the stored game was read (or there was none), so writing cannot lose one
  var newest = null;      // the newest record not yet known stored
  var lastImage = null;   // the newest image, stored or not (handed to a tab that takes over)
  var inFlight = 0;
  var idleWaiters = [];
  var retries = 0;
  var retryTimer = 0;
  var started = false;    // the game was given its folder and runs (or is about to)
  var givenUp = false;    // another tab took the game over
  var release = null;     // lets the lock go
  var handed = null;      // the image and generation a giving tab sent
  var handedWaiter = null;
  var stole = false;      // this tab took the game from one that did not answer
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('brawlyard') : null;

  function describe(e) {
    if (!e) return 'unknown error';
    return e.name && e.message ? e.name + ': ' + e.message : String(e.message || e);
  }

  function factory() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // some browsers throw where storage is switched off
    }
  }

  function report() {
    if (Module._BrawlyardCopyFailed) Module._BrawlyardCopyFailed(saves.failing ? 1 : 0);
  }

  function setFailing(error) {
    saves.error = error ? describe(error) : null;
    if (!!error === saves.failing) return;
    saves.failing = !!error;
    if (error) console.error('saves: progress is not stored (' + saves.error + '); playing on, trying again');
    else console.log('saves: progress is stored again');
    report();
  }

  function openDb() {
    if (db) return Promise.resolve(db);
    if (opening) return opening;
    opening = new Promise(function (resolve, reject) {
      var idb = factory();
      if (!idb) return reject(new Error('this browser has no IndexedDB'));
      var request;
      try {
        request = idb.open(DB_NAME, 1);
      } catch (e) {
        return reject(e);
      }
      var late = false;
      var timer = setTimeout(function () {
        late = true;
        reject(new Error('IndexedDB did not open'));
      }, OPEN_TIMEOUT_MS);
      request.onupgradeneeded = function () {
        request.result.createObjectStore(DB_STORE);
      };
      request.onsuccess = function () {
        clearTimeout(timer);
        var d = request.result;
        if (late) return d.close();
        // Another version asking to upgrade, or the browser clearing the site's data: the next write
        // opens it again.
        d.onversionchange = function () {
          d.close();
          if (db === d) db = null;
        };
        d.onclose = function () {
          if (db === d) db = null;
        };
        resolve(d);
      };
      request.onerror = function (event) {
        clearTimeout(timer);
        event.preventDefault();
        reject(request.error || new Error('IndexedDB did not open'));
      };
    }).then(
      function (d) {
        opening = null;
        db = d;
        return d;
      },
      function (e) {
        opening = null;
        throw e;
      },
    );
    return opening;
  }

  function validRecord(r) {
    return !!r && typeof r.generation === 'number' && r.image instanceof Uint8Array && r.image.length > 0;
  }

  // The record of the highest generation, or null.
  function readNewest(d) {
    return new Promise(function (resolve, reject) {
      var tx = d.transaction(DB_STORE, 'readonly');
      var request = tx.objectStore(DB_STORE).openCursor(null, 'prev');
      var found = null;
      request.onsuccess = function () {
        var cursor = request.result;
        if (cursor) found = cursor.value;
      };
      tx.oncomplete = function () {
        resolve(found);
      };
      tx.onabort = function () {
        reject(tx.error || new Error('reading IndexedDB was aborted'));
      };
    });
  }

  // The store's files as earlier versions kept them, or null.
  function readOldFolder() {
    var idb = factory();
    if (!idb || !idb.databases) return Promise.resolve(null);
    return idb
      .databases()
      .then(function (list) {
        if (!list.some((d) => d.name === OLD_DB)) return null;
        return new Promise(function (resolve) {
          var request = idb.open(OLD_DB);
          request.onerror = function (event) {
            event.preventDefault();
            resolve(null);
          };
          request.onsuccess = function () {
            var d = request.result;
            var files = {};
            try {
              var tx = d.transaction(OLD_STORE, 'readonly');
              var rows = tx.objectStore(OLD_STORE);
              ['', '-wal'].forEach(function (suffix) {
                var get = rows.get(FILE + suffix);
                get.onsuccess = function () {
                  var entry = get.result;
                  if (entry && entry.contents && entry.contents.length) files[suffix] = new Uint8Array(entry.contents);
                };
              });
              tx.oncomplete = function () {
                d.close();
                resolve(files[''] ? files : null);
              };
              tx.onabort = function () {
                d.close();
                resolve(null);
              };
            } catch (e) {
              d.close();
              resolve(null);
            }
          };
        });
      })
      .catch(function () {
        return null;
      });
  }

  // The connection to write with. A tab that could not read the stored game when it started writes
  // only where none is stored, so a fresh game never replaces one it did not load.
  function writableDb() {
    return openDb().then(function (d) {
      if (baseKnown) return d;
      return readNewest(d).then(function (r) {
        if (r) throw new Error('a saved game that this page could not read is kept; reload to play it');
        baseKnown = true;
        return d;
      });
    });
  }

  function whenIdle(ms) {
    return new Promise(function (resolve) {
      if (inFlight === 0) return resolve();
      idleWaiters.push(resolve);
      setTimeout(resolve, ms);
    });
  }

  function finish(record, error) {
    inFlight--;
    saves.busy = inFlight > 0;
    if (error) {
      saves.failed++;
      // A newer write, in flight or done, decides what the notice says.
      if (newest === record && saves.stored < record.generation) {
        setFailing(error);
        scheduleRetry();
      }
    } else {
      saves.done++;
      saves.writeMs = performance.now() - record.at;
      saves.stored = Math.max(saves.stored, record.generation);
      if (newest && saves.stored >= newest.generation) {
        newest = null;
        retries = 0;
        setFailing(null);
      }
    }
    report();  // every time: the game may have marked a copy failed on its own
    if (inFlight === 0) idleWaiters.splice(0).forEach((resolve) => resolve());
  }

  function put(d, record) {
    inFlight++;
    saves.busy = true;
    var tx;
    try {
      tx = d.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
      var rows = tx.objectStore(DB_STORE);
      rows.delete(IDBKeyRange.upperBound(record.generation, true));
      rows.put(record, record.generation);
      // Sent now, not when this task ends: a page that is going away still gets it out.
      if (tx.commit) tx.commit();
    } catch (e) {
      if (db === d) db = null;  // closed under us: the retry opens it again
      finish(record, e);
      return;
    }
    tx.oncomplete = function () {
      finish(record, null);
    };
    tx.onabort = function () {
      finish(record, tx.error || new Error('the write was aborted'));
    };
  }

  function write(record) {
    record.at = performance.now();
    clearTimeout(retryTimer);
    retryTimer = 0;
    if (db && baseKnown) return put(db, record);
    inFlight++;  // the open counts as this write being under way
    saves.busy = true;
    writableDb().then(
      function (d) {
        inFlight--;
        put(d, record);
      },
      function (e) {
        finish(record, e);
      },
    );
  }

  function scheduleRetry() {
    // A tab that gave the game up has handed its newest image over: the taking tab writes it.
    if (retryTimer || !newest || givenUp) return;
    var delay = RETRY_MS[Math.min(retries, RETRY_MS.length - 1)];
    retries++;
    retryTimer = setTimeout(function () {
      retryTimer = 0;
      if (newest && !givenUp) write(newest);
    }, delay);
  }

  function store(generation, image) {
    newest = { generation: generation, image: image, savedAt: Date.now() };
    // Not part of what is stored: when this write began (a retry starts its clock again).
    Object.defineProperty(newest, 'at', { value: performance.now(), writable: true, enumerable: false });
    saves.bytes = image.length;
    write(newest);
  }

  // The game committed: `image` is the store's file (a copy of its own).
  Module.brawlyardCommitted = function (image) {
    if (givenUp || !image || !image.length) return;
    lastImage = image;
    saves.generation += 1;
    store(saves.generation, image);
  };

  // --- one tab plays ---

  function screen() {
    var el = document.getElementById('elsewhere');
    if (el) return el;
    el = document.createElement('div');
    el.id = 'elsewhere';
    el.style.cssText =
      'position:fixed;inset:0;z-index:10;display:none;flex-direction:column;align-items:center;' +
      'justify-content:center;gap:14px;padding:24px;text-align:center;background:#14163a;color:#f4f1e8';
    var icon = document.createElement('img');
    icon.src = 'icon.svg';
    icon.alt = '';
    icon.width = icon.height = 72;
    var title = document.createElement('h1');
    title.style.cssText = 'font-size:22px;margin:0';
    title.textContent = 'Brawlyard is open in another tab';
    var text = document.createElement('p');
    text.style.cssText = 'max-width:26em;margin:0;font-weight:400';
    text.textContent = 'Your yard is played there. Play here instead and that tab keeps its progress and stops.';
    var button = document.createElement('button');
    button.id = 'play-here';
    button.type = 'button';
    button.textContent = 'Play here';
    button.style.cssText =
      'font:inherit;font-size:18px;padding:12px 36px;border:0;border-radius:24px;background:#f4c430;' +
      'color:#14163a;cursor:pointer';
    el.append(icon, title, text, button);
    document.body.appendChild(el);
    return el;
  }

  // Shows the screen; resolves when its button is pressed in a tab whose game has not started.
  function showScreen() {
    var el = screen();
    el.style.display = 'flex';
    return new Promise(function (resolve) {
      el.querySelector('#play-here').onclick = function () {
        if (started) {
          // This tab's game was given up and cannot start again in place: the page starts afresh and
          // takes the game over as it loads.
          try {
            sessionStorage.setItem(PLAY_HERE, '1');
          } catch (e) {}
          location.reload();
          return;
        }
        el.style.display = 'none';
        resolve();
      };
    });
  }

  // Resolves true once the lock is ours, or false when `waitMs` (0: no limit) passed first. `steal`
  // takes it from a holder that does not answer; that holder finds out when its hold is rejected.
  function requestLock(waitMs, steal) {
    return new Promise(function (resolve) {
      var options = steal ? { steal: true } : {};
      var granted = false;
      if (waitMs) {
        var abort = new AbortController();
        options.signal = abort.signal;
        setTimeout(function () {
          abort.abort();
        }, waitMs);
      }
      navigator.locks
        .request(LOCK, options, function () {
          granted = true;
          saves.playing = true;
          resolve(true);
          return new Promise(function (letGo) {
            release = letGo;
          });
        })
        .catch(function () {
          if (granted) lost();
          else resolve(false);
        });
    });
  }

  function takeOver() {
    handed = null;
    if (channel) channel.postMessage({ type: 'take-over' });
    return requestLock(TAKE_OVER_WAIT_MS)
      .then(function (got) {
        if (got) return;
        // The playing tab did not answer (a page the browser froze in the background): take the
        // game from it. It may write once more as it wakes, so this tab counts far above it.
        stole = true;
        return requestLock(0, true);
      })
      .then(function () {
        if (handed || !channel || stole) return;
        return new Promise(function (resolve) {
          handedWaiter = resolve;
          setTimeout(resolve, HANDOVER_WAIT_MS);
        });
      });
  }

  // The game was taken from this tab without asking it (see takeOver): stop, writing nothing more.
  function lost() {
    if (givenUp) return;
    givenUp = true;
    saves.playing = false;
    release = null;
    newest = null;
    clearTimeout(retryTimer);
    if (started && Module._BrawlyardPageQuit) Module._BrawlyardPageQuit();
    showScreen();
  }

  // The player quit from the game's own screen: the lock goes once the quit's save is written, so
  // another tab, or this one started again, plays without asking.
  var onGameQuit = Module.onGameQuit;
  Module.onGameQuit = function () {
    saves.playing = false;
    whenIdle(GIVE_UP_WAIT_MS).then(function () {
      givenUp = true;  // no retry from here: the next tab to play counts on from what is stored
      clearTimeout(retryTimer);
      if (release) release();
      release = null;
    });
    if (onGameQuit) return onGameQuit.apply(this, arguments);
  };

  function claimGame() {
    if (!navigator.locks) {
      console.warn('saves: this browser has no Web Locks: a second tab of the game is not kept out');
      saves.playing = true;
      return Promise.resolve();
    }
    var wanted = null;
    try {
      wanted = sessionStorage.getItem(PLAY_HERE);
      sessionStorage.removeItem(PLAY_HERE);
    } catch (e) {}
    if (wanted) return takeOver();
    return requestLock(LOCK_GRACE_MS).then(function (got) {
      if (!got) return showScreen().then(takeOver);
    });
  }

  // Another tab takes the game over: save, stop, hand the newest image over, then let the lock go.
  function giveUp() {
    if (!saves.playing || givenUp) return;
    // The game's quit saves: its commit is written before the flag below stops further ones.
    if (started && Module._BrawlyardPageQuit) Module._BrawlyardPageQuit();
    givenUp = true;
    saves.playing = false;
    clearTimeout(retryTimer);
    showScreen();
    whenIdle(GIVE_UP_WAIT_MS).then(function () {
      if (channel) channel.postMessage({ type: 'released', generation: saves.generation, image: lastImage });
      if (release) release();
      release = null;
    });
  }

  if (channel) {
    channel.onmessage = function (event) {
      var m = event.data || {};
      if (m.type === 'take-over') giveUp();
      if (m.type === 'released' && typeof m.generation === 'number') {
        handed = { generation: m.generation, image: m.image instanceof Uint8Array ? m.image : null };
        if (handedWaiter) handedWaiter();
        handedWaiter = null;
      }
    };
  }

  // Leaving lets the lock go at once, so the page that replaces this one (a reload) plays without
  // waiting for the browser to notice. The quit's save is already sent by then (pre.js's pagehide).
  window.addEventListener('pagehide', function () {
    if (release) release();
    release = null;
  });

  // --- start-up ---

  // The stored game: {generation, files: {suffix: bytes}}, or null.
  function loadSave() {
    return openDb()
      .then(readNewest)
      .then(function (r) {
        baseKnown = true;
        if (validRecord(r)) return { generation: r.generation, files: { '': r.image } };
        var floor = r && typeof r.generation === 'number' ? r.generation : 0;
        return readOldFolder().then(function (files) {
          return files ? { generation: floor, files: files } : { generation: floor, files: null };
        });
      })
      .catch(function (e) {
        setFailing(e);
        return null;
      });
  }

  function start(loaded) {
    if (givenUp) {
      // Taken over while loading: the game never starts here; the lock goes once the screen shows.
      if (release) release();
      return;
    }
    var generation = loaded ? loaded.generation : 0;
    var files = loaded ? loaded.files : null;
    // The giving tab's image is newer when its last writes failed: it is written again from here.
    var handedNewer = handed && handed.image && handed.generation > generation;
    if (handedNewer) {
      generation = handed.generation;
      files = { '': handed.image };
    } else if (handed) {
      generation = Math.max(generation, handed.generation);
    }
    saves.generation = saves.stored = generation;
    if (stole) saves.generation += STOLEN_GENERATIONS;
    if (handedNewer) {
      saves.stored = loaded ? loaded.generation : 0;
      lastImage = handed.image;
      store(generation, handed.image);
    }
    if (files)
      Object.keys(files).forEach(function (suffix) {
        FS.writeFile(FILE + suffix, files[suffix]);
      });
    started = true;
    removeRunDependency('brawlyard-saves');
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(
        function (granted) {
          saves.persisted = granted;
        },
        function () {
          saves.persisted = false;
        },
      );
    }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    addRunDependency('brawlyard-saves');
    claimGame()
      .then(loadSave)
      .then(start)
      .catch(function (e) {
        // Nothing above should throw; if it does, play rather than hang on the loading screen.
        console.error('saves: ' + describe(e));
        if (!started) {
          started = true;
          removeRunDependency('brawlyard-saves');
        }
      });
  });
})();
