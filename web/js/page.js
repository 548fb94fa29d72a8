// The page's side of the game, run before the program starts: the canvas, the saves folder read
// in from IndexedDB, writing it back, sound after the first touch, and the test page's hooks.
(function () {
  'use strict';
  var query = new URLSearchParams(window.location.search);
  var testPage = query.has('test');
  var loading = document.getElementById('loading');
  var writing = false;
  var writeAgain = false;

  var hooks = null;
  if (testPage) {
    // window.glassfall exists on the test page (?test) only.
    hooks = window.glassfall = {
      trace: [],
      // The point of board cell (x, y) through the match's game camera, in CSS pixels of the
      // page's viewport (where a touch or click lands on it), or null without a match.
      tileScreenPoint: function (x, y) {
        if (!Module.calledRun) {
          return null;
        }
        var out = Module._malloc(8);
        try {
          if (!Module._glassfall_tile_screen_point(x, y, out)) {
            return null;
          }
          var canvas = Module.canvas.getBoundingClientRect();
          return { x: canvas.left + HEAPF32[out >> 2], y: canvas.top + HEAPF32[(out >> 2) + 1] };
        } finally {
          Module._free(out);
        }
      },
      // What a tap on board cell (x, y) would do now, as the match itself answers it: 'none'
      // when it shoots that tile, else why not ('reload', 'goal', 'stepped', ...); null without
      // a match.
      tileShotRefusal: function (x, y) {
        if (!Module.calledRun) {
          return null;
        }
        var text = Module._glassfall_tile_shot_refusal(x, y);
        if (!text) {
          return null;
        }
        var name = '';
        for (var at = text; HEAPU8[at] !== 0; ++at) {
          name += String.fromCharCode(HEAPU8[at]);
        }
        return name;
      },
    };
  }

  function writeDataOut() {
    if (writing) {
      writeAgain = true;  // one more write once this one is done, so the last save goes out
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) {
        console.error('Glassfall: the saves could not be written to IndexedDB: ' + error);
      }
      Module._glassfall_data_written(error ? 0 : 1);
      if (writeAgain) {
        writeAgain = false;
        writeDataOut();
      }
    });
  }

  Module.canvas = document.getElementById('canvas');
  Module.glassfall = {
    isTestPage: function () { return testPage; },
    wantsFrameStats: function () { return query.has('frameStats'); },
    // ?pixelRatio=N caps the drawing buffer's device pixels per CSS pixel (0: the game's own cap).
    maxPixelRatio: function () {
      var asked = Number(query.get('pixelRatio'));
      return isFinite(asked) && asked > 0 ? asked : 0;
    },
    trace: function (json) { hooks.trace.push(JSON.parse(json)); },
    writeDataOut: writeDataOut,
    firstFrameShown: function () {
      loading.style.display = 'none';
      if (window.performance && performance.mark) {
        performance.mark('glassfall-first-frame');
      }
    },
    showFailure: function (text) {
      loading.classList.add('failed');
      document.getElementById('loading-words').textContent = text;
      loading.style.display = '';
    },
  };
  Module.preRun = [].concat(Module.preRun || [], [function () {
    // The data folder is IndexedDB's: read in before the program starts.
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('glassfall-data');
    FS.syncfs(true, function (error) {
      if (error) {
        console.error('Glassfall: the saves could not be read from IndexedDB: ' + error);
      }
      removeRunDependency('glassfall-data');
    });
  }]);

  // Browsers start sound only after a gesture: the first touch, click or key wakes it.
  function wakeSound() {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx &&
        AL.currentCtx.audioCtx.state !== 'running') {
      AL.currentCtx.audioCtx.resume();
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, wakeSound, true);
  });
  // pagehide has no callback of its own in the program: it hears it as a hidden page.
  window.addEventListener('pagehide', function () {
    if (Module.calledRun && Module._glassfall_page_hidden) {
      Module._glassfall_page_hidden();
    }
  });
})();
