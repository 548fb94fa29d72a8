// The page's side of the game, run before the program starts: the canvas, the saves folder read
// in from IndexedDB, writing it back, sound after the first touch, and the test page's hooks.
(function () {
  'use strict';
  if (typeof window === 'undefined') {
    // The daily board's worker: this same program, loaded without a page, proves the board of
    // the date it is sent and sends back "+" and the proof's JSON, or "-" and what went wrong.
    Module.noInitialRun = true;
    Module.glassfall = {};
    var asked = new Promise(function (resolve) {
      self.onmessage = function (event) { resolve(event.data); };
    });
    var message = null;
    if (self.location.protocol === 'blob:') {
      // Started from the page's own copy of the program (load.js): the page hands over the
      // compiled wasm and the data it fetched with the date, so the worker fetches nothing.
      Module.instantiateWasm = function (imports, done) {
        asked.then(function (m) {
          message = m;
          return WebAssembly.instantiate(m.wasm, imports).then(function (instance) {
            done(instance, m.wasm);
          });
        }).catch(function (error) {
          self.postMessage('-the daily board\'s worker could not start: ' + error);
        });
        return {};
      };
      Module.getPreloadedPackage = function () {
        return message.data;
      };
    }
    var started = new Promise(function (resolve) { Module.onRuntimeInitialized = resolve; });
    Promise.all([asked, started]).then(function (both) {
      var date = allocateUTF8(String(both[0].date));
      var answer = Module._glassfall_prove_daily(date);
      Module._free(date);
      self.postMessage(UTF8ToString(answer));
      Module._free(answer);
    });
    return;
  }
  var query = new URLSearchParams(window.location.search);
  var testPage = query.has('test');
  var loading = document.getElementById('loading');
  var writing = false;
  var daily = null;
  // The worker runs this very script; found now, while the page runs it.
  var scriptUrl = document.currentScript ? document.currentScript.src : 'glassfall.js';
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
    // The daily board, made by this program in a worker while the page plays on.
    dailyDate: function () { return testPage ? query.get('dailyDate') : null; },
    startDaily: function (date) {
      // load.js keeps the program, its compiled wasm and its data: the worker starts from those,
      // and nothing is fetched again. A page without it has the worker fetch them itself.
      var files = Module.glassfallFiles ? Module.glassfallFiles() : null;
      var worker = new Worker(files ? files.program : scriptUrl);
      worker.onmessage = function (event) {
        daily = String(event.data);
        worker.terminate();
      };
      worker.onerror = function (event) {
        daily = '-the daily board\'s worker failed: ' + (event.message || 'no reason given');
        worker.terminate();
      };
      worker.postMessage(files ? { date: date, wasm: files.wasm, data: files.data } : { date: date });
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
