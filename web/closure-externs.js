/**
 * @fileoverview The names the page's program shares with code its build does not see: the page's
 * loader (load.js), the daily board's worker start-up (a text in js/page.js), the test page's
 * callers (window.glassfall) and the program's own settings that its generated code reads by
 * quoted name. The build's minifier keeps every name listed here as it is.
 * @externs
 */

/** @type {?} */
var GlassfallShared;

// What the scripts in js/ set on Module for the program, and read from it.
GlassfallShared.calledRun;
GlassfallShared.canvas;
GlassfallShared.getPreloadedPackage;
GlassfallShared.instantiateWasm;
GlassfallShared.locateFile;
GlassfallShared.noInitialRun;
GlassfallShared.onRuntimeInitialized;
GlassfallShared.preRun;
GlassfallShared._free;
GlassfallShared._malloc;
GlassfallShared._glassfall_button_screen_point;
GlassfallShared._glassfall_data_written;
GlassfallShared._glassfall_page_hidden;
GlassfallShared._glassfall_prove_daily;
GlassfallShared._glassfall_tile_screen_point;
GlassfallShared._glassfall_tile_shot_refusal;

// Module's fields of our own: the page's hooks, the loader's files, the daily board's worker.
GlassfallShared.glassfall;
GlassfallShared.glassfallDailyDate;
GlassfallShared.glassfallFiles;
GlassfallShared.glassfallSaveLock;
GlassfallShared.held;
GlassfallShared.program;
GlassfallShared.wasm;
GlassfallShared.data;
GlassfallShared.date;

// The page's hooks (Module.glassfall, and window.glassfall on the test page).
GlassfallShared.buttonScreenPoint;
GlassfallShared.dailyDate;
GlassfallShared.firstFrameShown;
GlassfallShared.isTestPage;
GlassfallShared.maxPixelRatio;
GlassfallShared.share;
GlassfallShared.shared;
GlassfallShared.showFailure;
GlassfallShared.showUpright;
GlassfallShared.startDaily;
GlassfallShared.takeDaily;
GlassfallShared.tileScreenPoint;
GlassfallShared.tileShotRefusal;
GlassfallShared.trace;
GlassfallShared.wantsFrameStats;
GlassfallShared.writeDataOut;

// Browser interfaces newer than the minifier's own list of them: Web Locks (js/saveLock.js).
GlassfallShared.locks;
GlassfallShared.request;
