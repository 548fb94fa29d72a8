// The page's side of the game's controls, run after page.js: the prompt to turn a phone upright
// (the program shows it while a touch device is held sideways, and pauses), and the test page's
// buttonScreenPoint hook.
(function () {
  'use strict';
  var UPRIGHT_TEXT = 'Turn your phone upright';
  var prompt = null;

  Module.glassfall.showUpright = function (show) {
    if (!prompt) {
      prompt = document.createElement('div');
      prompt.id = 'upright';
      prompt.textContent = UPRIGHT_TEXT;
      prompt.setAttribute('role', 'alert');
      prompt.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;z-index:10;' +
        'display:none;align-items:center;justify-content:center;text-align:center;' +
        'background:rgba(1,10,23,0.92);color:#d1f2ff;font:bold 24px/1.4 sans-serif;' +
        'padding:0 24px;';
      document.body.appendChild(prompt);
    }
    prompt.style.display = show ? 'flex' : 'none';
  };

  if (typeof window !== 'undefined' && window.glassfall) {
    // The centre of the game's button `name` (the names of the runner's tap-button) in CSS
    // pixels of the viewport, where a finger presses it; null when it does not show.
    window.glassfall.buttonScreenPoint = function (name) {
      if (!Module.calledRun) {
        return null;
      }
      var text = String(name);
      var bytes = Module._malloc(text.length + 1);
      var out = Module._malloc(8);
      try {
        for (var i = 0; i < text.length; ++i) {
          var code = text.charCodeAt(i);
          HEAPU8[bytes + i] = code < 128 ? code : 63;  // every button name is plain ASCII
        }
        HEAPU8[bytes + text.length] = 0;
        if (!Module._glassfall_button_screen_point(bytes, out)) {
          return null;
        }
        var canvas = Module.canvas.getBoundingClientRect();
        return { x: canvas.left + HEAPF32[out >> 2], y: canvas.top + HEAPF32[(out >> 2) + 1] };
      } finally {
        Module._free(out);
        Module._free(bytes);
      }
    };
  }
})();
