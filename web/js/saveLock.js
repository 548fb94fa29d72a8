// One game to a save: the first tab of the page takes the save's Web Lock and holds it while it
// lives; the program asks Module.glassfallSaveLock.held at start (src/web/WebMain.cpp), and a tab
// without the lock plays on without saving, so it never writes older progress over the first
// tab's. The lock is asked for before the program starts; a tab waits for it a moment only (a
// reloaded page's old self lets go of it as it unloads), then starts without it.
(function () {
  'use strict';
  var WAIT_MILLISECONDS = 1000;
  if (typeof window === 'undefined') {
    return;  // the daily board's worker (js/page.js) never saves
  }
  var state = Module.glassfallSaveLock = { held: true };
  Module.preRun = [].concat(Module.preRun || [], [function () {
    if (!navigator.locks || !navigator.locks.request || typeof AbortController === 'undefined') {
      // No Web Locks here (an old browser): this tab cannot tell, and saves as a lone tab does.
      console.warn('Glassfall: this browser cannot tell other tabs of the game apart; ' +
                   'a second tab may save over the first one');
      return;
    }
    addRunDependency('glassfall-save-lock');
    var started = false;
    function start(held) {
      if (!started) {
        started = true;
        state.held = held;
        removeRunDependency('glassfall-save-lock');
      }
    }
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, WAIT_MILLISECONDS);
    navigator.locks.request('glassfall-save', { signal: abort.signal }, function () {
      clearTimeout(timer);
      start(true);
      return new Promise(function () {});  // held until the tab goes: it never settles
    }).catch(function () {
      start(false);  // another tab has it
    });
  }]);
})();
