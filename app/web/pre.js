// Brawlyard's glue inside the module: the page's lifecycle.

// Saves and the one-tab rule are in saves.js.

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
