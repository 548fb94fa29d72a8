// Headless Chromium from the system (never downloaded) through playwright-core.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('node:child_process');

// GLASSFALL_CHROMIUM names the browser; otherwise the first chromium on PATH.
function chromiumPath() {
  if (process.env.GLASSFALL_CHROMIUM) {
    return process.env.GLASSFALL_CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH (Debian: apt-get install chromium), or set GLASSFALL_CHROMIUM');
}

// A browser of its own for each test file. Playwright gives it a new empty profile folder and
// passes --no-sandbox itself where it must.
const ARGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
];

async function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: ARGS });
}

// A browser on a profile folder of its own that is not incognito (a page is only installable
// there), as one context with `contextOptions`.
async function launchProfileContext(profileDir, contextOptions) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath(), headless: true, args: ARGS, ...contextOptions,
  });
}

module.exports = { launchBrowser, launchProfileContext, chromiumPath };
