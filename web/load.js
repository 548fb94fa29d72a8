// Loads the game's files with a progress bar of the bytes fetched against the whole, then starts
// the program from those bytes; a failed load says so in words and offers to try again. The
// build writes each file's size into the page (#glassfall-files), so the whole is known before
// the first byte arrives, whatever the server's encoding.
(function () {
  'use strict';
  var PROGRAM = 'glassfall.js';
  var WASM = 'glassfall.wasm';
  var DATA = 'glassfall.data';

  var sizes = JSON.parse(document.getElementById('glassfall-files').textContent);
  var loading = document.getElementById('loading');
  var bar = document.getElementById('loading-bar');
  var fill = document.getElementById('loading-fill');
  var words = document.getElementById('loading-words');
  var retry = document.getElementById('loading-retry');

  var names = [PROGRAM, WASM, DATA];
  var fetched = {};   // name -> bytes so far of the current attempt
  var bodies = {};    // name -> what it gave (an ArrayBuffer; the compiled module for the wasm)
  var started = false;  // the program runs: a failure from here on needs a fresh page
  var total = 0;
  names.forEach(function (name) {
    total += sizes[name] || 0;
  });

  function showProgress() {
    var done = 0;
    names.forEach(function (name) {
      done += fetched[name] || 0;
    });
    var whole = Math.max(total, done, 1);
    bar.setAttribute('aria-valuemax', String(whole));
    bar.setAttribute('aria-valuenow', String(done));
    fill.style.width = (100 * done / whole).toFixed(2) + '%';
  }

  // The body of `response` as it arrives, each piece counted for `name`.
  function countedBody(name, response) {
    var reader = response.body.getReader();
    return new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (step) {
          if (step.done) {
            controller.close();
            return;
          }
          fetched[name] += step.value.length;
          showProgress();
          controller.enqueue(step.value);
        });
      },
      cancel: function (reason) {
        return reader.cancel(reason);
      },
    });
  }

  // What `name` gives, counted as it arrives: the wasm is compiled while it downloads.
  function fetchCounted(name) {
    fetched[name] = 0;
    return fetch(name).then(function (response) {
      if (!response.ok) {
        throw new Error(name + ': the server answered ' + response.status);
      }
      if (!response.body || !response.body.getReader) {
        // No stream to count: the file counts whole once it is here.
        return response.arrayBuffer().then(function (bytes) {
          fetched[name] = bytes.byteLength;
          return name === WASM ? WebAssembly.compile(bytes) : bytes;
        });
      }
      var type = response.headers.get('Content-Type') || '';
      var counted = new Response(countedBody(name, response), { headers: { 'Content-Type': type } });
      if (name !== WASM) {
        return counted.arrayBuffer();
      }
      if (WebAssembly.compileStreaming && type.indexOf('application/wasm') === 0) {
        return WebAssembly.compileStreaming(counted);
      }
      return counted.arrayBuffer().then(function (bytes) {
        return WebAssembly.compile(bytes);
      });
    }).then(function (body) {
      bodies[name] = body;
      showProgress();
      return body;
    }, function (error) {
      fetched[name] = 0;
      throw error;
    });
  }

  function fail(error) {
    console.error('Glassfall: the game could not be loaded: ' + (error && error.message ? error.message : error));
    loading.classList.add('failed');
    words.textContent = navigator.onLine === false ?
      'The game could not be loaded: this device is offline. Connect and try again.' :
      'The game could not be loaded: the connection broke off. Try again.';
    retry.hidden = false;
  }

  function tryAgain() {
    if (started) {
      window.location.reload();
    } else {
      load();
    }
  }

  function start() {
    started = true;
    var program = URL.createObjectURL(new Blob([bodies[PROGRAM]], { type: 'text/javascript' }));
    window.Module = {
      // The daily board's worker runs the same program from these (js/page.js).
      glassfallFiles: function () {
        return { program: program, wasm: bodies[WASM], data: bodies[DATA] };
      },
      // The program's files are already here: nothing more is fetched.
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(bodies[WASM], imports).then(function (instance) {
          done(instance, bodies[WASM]);
        }, fail);
        return {};
      },
      getPreloadedPackage: function () {
        return bodies[DATA];
      },
      locateFile: function (path) {
        return new URL(path, document.baseURI).href;
      },
    };
    var script = document.createElement('script');
    script.src = program;
    script.onerror = fail;
    document.body.appendChild(script);
    if ('serviceWorker' in navigator) {
      keepForOffline();
    }
  }

  function load() {
    loading.classList.remove('failed');
    words.textContent = 'Loading…';
    retry.hidden = true;
    showProgress();
    Promise.all(names.map(function (name) {
      return bodies[name] ? bodies[name] : fetchCounted(name);
    })).then(start, fail);
  }

  // The service worker keeps this build's files for offline play. It is registered once the
  // program is fetched, so a first visit does not fetch everything twice at once.
  function keepForOffline() {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('Glassfall: the page cannot be kept for offline play: ' + error.message);
    });
  }

  // A new build's worker waits while the old one serves a running page; at the next start,
  // before anything is fetched, it takes over and the page starts again on its files alone.
  function startWithNewestVersion() {
    var workers = navigator.serviceWorker;
    if (!workers.controller) {
      return Promise.resolve(false);
    }
    return workers.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting) {
        return false;
      }
      return new Promise(function (resolve) {
        function tookOver() {
          clearTimeout(timer);
          window.location.reload();
          resolve(true);
        }
        // Should the new worker not take over soon, the page starts on the current one, and
        // the new one waits for the start after.
        var timer = setTimeout(function () {
          workers.removeEventListener('controllerchange', tookOver);
          resolve(false);
        }, 10000);
        workers.addEventListener('controllerchange', tookOver);
        registration.waiting.postMessage('take-over');
      });
    }, function () { return false; });
  }

  retry.addEventListener('click', tryAgain);
  if ('serviceWorker' in navigator) {
    startWithNewestVersion().then(function (reloading) {
      if (!reloading) {
        load();
      }
    });
  } else {
    load();
  }
})();
