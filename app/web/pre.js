// Brawlyard's glue inside the module: the data folder on IndexedDB and the page's lifecycle.

// Saves: /data is mounted on IndexedDB and loaded before main runs; the game's store asks for a copy
// back after every commit (brawlyardSyncFs). Copies never overlap: a request during one runs after it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('brawlyard-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('saves: cannot read IndexedDB, the game starts afresh and will not keep: ' + err);
    removeRunDependency('brawlyard-saves');
  });
});

Module.brawlyardSaves = { done: 0, failed: 0, busy: false, again: false };
Module.brawlyardSyncFs = function () {
  var saves = Module.brawlyardSaves;
  if (saves.busy) {
    saves.again = true;
    return;
  }
  saves.busy = true;
  FS.syncfs(false, function (err) {
    saves.busy = false;
    if (err) {
      saves.failed++;
      console.error('saves: cannot write IndexedDB: ' + err);
    } else {
      saves.done++;
    }
    if (saves.again) {
      saves.again = false;
      Module.brawlyardSyncFs();
    }
  });
};

// Hidden is the app's pause, pagehide its quit: both save. A page brought back from the back-forward
// cache after its quit loads afresh from what it saved.
document.addEventListener('visibilitychange', function () {
  if (Module._BrawlyardPageHidden) Module._BrawlyardPageHidden(document.visibilityState === 'hidden' ? 1 : 0);
});
window.addEventListener('pagehide', function () {
  if (Module._BrawlyardPageQuit) Module._BrawlyardPageQuit();
});
window.addEventListener('pageshow', function (event) {
  if (event.persisted) location.reload();
});
