// The page's side of the game, run before the program starts: the canvas, the saves folder read
// in from IndexedDB, writing it back, sound after the first touch, and the test page's hooks.
(function () {
  'use strict';
  if (typeof window === 'undefined') {
    // The daily board's worker: this same program, loaded without a page (WORKER_START below
    // set Module up with the date and the page's files), proves the board of that date and
    // sends back "+" and the proof's JSON, or "-" and what went wrong.
    Module.noInitialRun = true;
    Module.glassfall = {};
    Module.onRuntimeInitialized = function () {
      var date = allocateUTF8(String(Module.glassfallDailyDate));
      var answer = Module._glassfall_prove_daily(date);
      Module._free(date);
      self.postMessage(UTF8ToString(answer));
      Module._free(answer);
    };
    return;
  }
  var query = new URLSearchParams(window.location.search);
  var testPage = query.has('test');
  var loading = document.getElementById('loading');
  var writing = false;
  var daily = null;
  // Where this very script came from (found now, while the page runs it), for the daily board's
  // worker of a page that did not load it through load.js.
  var scriptUrl = document.currentScript && document.currentScript.src.indexOf('blob:') !== 0 ?
    document.currentScript.src : 'glassfall.js';
  var writeAgain = false;
  // What the daily board's worker runs first: Module set up before the program is loaded, as
  // the program reads it at once. With the files load.js holds (the program, its compiled wasm
  // and its data) nothing is fetched again; without them the program fetches its own.
  var WORKER_START = [
    'self.onmessage = function (event) {',
    '  self.onmessage = null;',
    '  var m = event.data;',
    '  self.Module = { glassfallDailyDate: m.date };',
    '  if (m.wasm) {',
    '    Module.instantiateWasm = function (imports, done) {',
    '      WebAssembly.instantiate(m.wasm, imports).then(function (instance) {',
    '        done(instance, m.wasm);',
    '      }, function (error) {',
    '        self.postMessage("-the daily board\'s worker could not start: " + error);',
    '      });',
    '      return {};',
    '    };',
    '    Module.getPreloadedPackage = function () { return m.data; };',
    '  } else {',
    '    Module.locateFile = function (path) { return new URL(path, m.program).href; };',
    '  }',
    '  importScripts(m.program);',
    '};',
  ].join('\n');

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
    // ?scenePixels=N: the most pixels the 3D scene is drawn at before it is scaled up under the
    // UI (0: always the drawing buffer's full size; -1, or none given: the game's own budget).
    scenePixels: function () {
      if (!query.has('scenePixels')) {
        return -1;
      }
      var asked = Number(query.get('scenePixels'));
      return isFinite(asked) && asked >= 0 ? Math.floor(asked) : -1;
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
    // The daily board, made by this program in a worker while the page plays on.
    dailyDate: function () { return testPage ? query.get('dailyDate') : null; },
    startDaily: function (date) {
      var files = Module.glassfallFiles ? Module.glassfallFiles() : null;
      var start = URL.createObjectURL(new Blob([WORKER_START], { type: 'text/javascript' }));
      var worker = new Worker(start);
      worker.onmessage = function (event) {
        daily = String(event.data);
        worker.terminate();
      };
      worker.onerror = function (event) {
        daily = '-the daily board\'s worker failed: ' + (event.message || 'no reason given');
        worker.terminate();
      };
      worker.postMessage(files ?
        { date: date, program: files.program, wasm: files.wasm, data: files.data } :
        { date: date, program: new URL(scriptUrl, document.baseURI).href });
    },
    takeDaily: function () {
      var answer = daily;
      daily = null;
      return answer;
    },
    // The share sheet where the browser has one, else the clipboard.
    share: function (text) {
      if (navigator.share) {
        navigator.share({ text: text }).catch(function () {});
      } else if (navigator.clipboard) {
        navigator.clipboard.writeText(text).catch(function (error) {
          console.error('Glassfall: the share line could not be copied: ' + error);
        });
      }
      if (hooks) {
        hooks.shared = text;
      }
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
