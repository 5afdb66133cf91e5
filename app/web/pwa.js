// Offline play: registers the offline worker (sw.js) once the game shows, and moves to a new build
// whole. A new build's worker waits until this page has every file of its own build, then takes
// over, and the page loads again from the new build (leaving saves, as any reload does), so no page
// ever runs one build's code with another's.
'use strict';
(function () {
  const page = window.brawlyard;
  if (!page) return;
  page.offline = 'starting';
  if (!('serviceWorker' in navigator)) {
    page.offline = 'unavailable';
    return;
  }
  const workers = navigator.serviceWorker;
  const updating = !!workers.controller;  // a first visit's worker takes over without a reload
  let reloading = false;
  workers.addEventListener('controllerchange', () => {
    if (!updating || reloading) return;
    reloading = true;
    location.reload();
  });

  function takeOver(worker) {
    if (worker && workers.controller) worker.postMessage('take-over');
  }

  function register() {
    workers
      .register('sw.js')
      .then((registration) => {
        page.offline = 'ready';
        takeOver(registration.waiting);
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          if (!worker) return;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'installed') takeOver(worker);
          });
        });
      })
      .catch((e) => {
        page.offline = 'failed';
        console.warn('offline play is not available: ' + e);
      });
  }
  if (page.firstFrameMs !== null) register();
  else window.addEventListener('brawlyard-first-frame', register, { once: true });
})();
