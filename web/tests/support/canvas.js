// What the game's canvas shows, read right after the game drew a frame (inside the same
// animation frame, before the browser clears the drawing buffer).
'use strict';

// Colour counts of the canvas scaled to its CSS size: all pixels, the water's deep blue, the
// glass's pale cyan, and how many different colours (quantised) there are.
async function canvasColours(page) {
  return page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => {
      const source = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = source.clientWidth;
      copy.height = source.clientHeight;
      const context = copy.getContext('2d');
      context.drawImage(source, 0, 0, copy.width, copy.height);
      const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
      let water = 0;
      let glass = 0;
      const colours = new Set();
      for (let i = 0; i < pixels.length; i += 4) {
        const r = pixels[i];
        const g = pixels[i + 1];
        const b = pixels[i + 2];
        if (b >= 60 && b > r + 40 && b > g + 15) {
          ++water;
        }
        if (b >= 120 && g >= 100 && r >= 60 && b > r) {
          ++glass;
        }
        colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      }
      resolve({ total: pixels.length / 4, water, glass, colours: colours.size });
    });
  }));
}

// The canvas at its own pixels cut into squares of `side` (from the bottom-left, where the GL's
// rows start): how many there are and how many hold more than one colour.
async function mixedSquares(page, side) {
  return page.evaluate((k) => new Promise((resolve) => {
    requestAnimationFrame(() => {
      const source = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = source.width;
      copy.height = source.height;
      const context = copy.getContext('2d');
      context.drawImage(source, 0, 0);
      const pixels = new Uint32Array(context.getImageData(0, 0, copy.width, copy.height).data.buffer);
      let squares = 0;
      let mixed = 0;
      for (let y = copy.height - k; y >= 0; y -= k) {
        for (let x = 0; x + k <= copy.width; x += k) {
          ++squares;
          const first = pixels[y * copy.width + x];
          let same = true;
          for (let i = 0; i < k * k && same; ++i) {
            same = pixels[(y + Math.floor(i / k)) * copy.width + x + (i % k)] === first;
          }
          mixed += same ? 0 : 1;
        }
      }
      resolve({ squares, mixed });
    });
  }), side);
}

module.exports = { canvasColours, mixedSquares };
