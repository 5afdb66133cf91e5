// Phone manners: a "turn your phone" screen while a phone is held sideways (the game is portrait and
// would be too small to read; it waits meanwhile), and the screen kept awake while the game shows.
'use strict';
(function () {
  const page = window.brawlyard;
  if (!page) return;

  // Sideways: wider than tall on a touch screen whose short side is a phone's. A tablet or a desktop
  // window shows the game between bars instead.
  const kPhoneShortSide = 540;
  const turn = document.createElement('div');
  turn.id = 'turn';
  turn.innerHTML = '<img src="icon.svg" alt="" width="72" height="72"><h1>Turn your phone upright</h1>' +
                   '<p>Brawlyard plays held upright. The game waits until then.</p>';
  turn.style.cssText = 'position:fixed;inset:0;display:none;flex-direction:column;align-items:center;' +
                       'justify-content:center;gap:12px;text-align:center;padding:24px;background:#14163a;z-index:2';
  document.body.appendChild(turn);
  page.turned = false;

  function sideways() {
    const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
    return touch && window.innerWidth > window.innerHeight && window.innerHeight < kPhoneShortSide;
  }
  function started() {
    return page.firstFrameMs !== null && window.Module && typeof Module.pauseMainLoop === 'function';
  }
  function applyTurn() {
    const now = sideways();
    turn.style.display = now ? 'flex' : 'none';
    if (now === page.turned) return;
    page.turned = now;
    if (!started()) return;
    if (now) Module.pauseMainLoop();
    else Module.resumeMainLoop();
  }
  window.addEventListener('resize', applyTurn);
  window.addEventListener('orientationchange', applyTurn);
  applyTurn();

  // Wake lock: asked for while the page is visible; the browser drops it when the page hides, and
  // it is released then all the same so the state is plain.
  page.wakeLock = 'wanted';
  let lock = null;
  function keepAwake() {
    if (!navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') {
      page.wakeLock = 'unavailable';
      return;
    }
    if (document.visibilityState !== 'visible' || lock) return;
    navigator.wakeLock.request('screen').then(
      (sentinel) => {
        if (document.visibilityState !== 'visible') {
          sentinel.release();
          return;
        }
        lock = sentinel;
        page.wakeLock = 'held';
        sentinel.addEventListener('release', () => {
          if (lock === sentinel) lock = null;
          page.wakeLock = 'released';
        });
      },
      () => {
        page.wakeLock = 'refused';
      },
    );
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') {
      keepAwake();
    } else if (lock) {
      const held = lock;
      lock = null;
      page.wakeLock = 'released';
      held.release();
    }
  });
  window.addEventListener('brawlyard-first-frame', () => {
    keepAwake();
    // Turned before the game showed: it waits from its first frame.
    if (page.turned && started()) Module.pauseMainLoop();
  });
})();
