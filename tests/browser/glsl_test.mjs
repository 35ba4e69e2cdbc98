// The GLSL transition in headless Chromium, drawn by gl-transition as a page or a Node
// tool draws a gl-transitions transition: every pixel of every frame checked against
// the rule, at sizes that are not multiples of 3, at every tenth of progress and at
// the single-precision neighbours of 0.7 and 0.9, in cells of 1, 2 and 5 pixels, with
// pictures uploaded both ways up. Arguments: the GLSL file, the harness bundle,
// Chromium.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test, before, after } from "node:test";
import puppeteer from "puppeteer-core";

const [glslPath, harnessPath, chromiumPath] = process.argv.slice(2);
const glsl = readFileSync(glslPath, "utf8");
let browser, page;

before(async () => {
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...(root ? ["--no-sandbox"] : [])],
  });
  page = await browser.newPage();
  await page.addScriptTag({ content: readFileSync(harnessPath, "utf8") });
});
after(() => browser?.close());

// The nearest float above or below a float.
function floatBeside(value, direction) {
  const bits = new Uint32Array(new Float32Array([value]).buffer);
  bits[0] += direction;
  return new Float32Array(bits.buffer)[0];
}

// Two pictures of distinct, opaque pixels.
function picture(width, height, seed) {
  const pixels = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    for (let c = 0; c < 3; ++c) pixels[i * 4 + c] = (i * 37 + c * 101 + seed * 53 + ((i * seed) >> 3)) & 255;
    pixels[i * 4 + 3] = 255;
  }
  return pixels;
}

// The rule: the level is progress, as the float the uniform holds, times 10, formed
// exactly and truncated; the pixel at (column, row from the top) shows B once the
// level reaches its cell's threshold.
const kThresholds = [[7, 9, 5], [2, 1, 4], [6, 3, 8]];
function expectedFrame(width, height, from, to, progress, cell) {
  const level = Math.trunc(Math.fround(progress) * 10);
  const frame = new Uint8Array(width * height * 4);
  for (let row = 0; row < height; ++row) {
    for (let column = 0; column < width; ++column) {
      const threshold = kThresholds[Math.floor(row / cell) % 3][Math.floor(column / cell) % 3];
      const source = level >= threshold ? to : from;
      const at = (row * width + column) * 4;
      frame.set(source.subarray(at, at + 4), at);
    }
  }
  return frame;
}

function firstDifference(actual, expected, width) {
  for (let i = 0; i < expected.length; ++i) {
    if (actual[i] !== expected[i]) return `pixel (${(i >> 2) % width}, ${Math.floor((i >> 2) / width)})`;
  }
  return null;
}

test("declares its uniforms with their defaults, as the format's tools read them", async () => {
  const params = await page.evaluate((glsl) => window.transitionParams(glsl), glsl);
  assert.deepEqual(params, { defaultParams: { pebbleSize: 1, topRowFirst: false },
                             paramsTypes: { pebbleSize: "int", topRowFirst: "bool" } });
});

test("every pixel is as the rule says at every size, step, cell and way up", async () => {
  const progresses = [...Array(11).keys()].map((k) => k / 10);
  for (const tenth of [0.7, 0.9]) progresses.push(floatBeside(Math.fround(tenth), 1), floatBeside(Math.fround(tenth), -1));
  const wrong = [];
  for (const [width, height] of [[47, 31], [10, 7], [1, 1], [64, 40]]) {
    const from = picture(width, height, 1), to = picture(width, height, 2);
    for (const pebbleSize of [1, 2, 5]) {
      for (const topRowFirst of [false, true]) {
        for (const progress of progresses) {
          const frame = await page.evaluate((input) => window.drawTransition(input),
            { glsl, width, height, from: Array.from(from), to: Array.from(to), progress, params: { pebbleSize, topRowFirst } });
          const difference = firstDifference(frame, expectedFrame(width, height, from, to, progress, pebbleSize), width);
          if (difference) wrong.push(`${width}x${height}, cells of ${pebbleSize}, ${topRowFirst ? "top row first" : "flipped"}, progress ${progress}: ${difference}`);
        }
      }
    }
  }
  assert.deepEqual(wrong.slice(0, 10), []);
});

test("progress 0 shows A whole and 1 shows B whole", async () => {
  const width = 20, height = 11, from = picture(width, height, 3), to = picture(width, height, 4);
  for (const [progress, expected] of [[0, from], [1, to]]) {
    const frame = await page.evaluate((input) => window.drawTransition(input),
      { glsl, width, height, from: Array.from(from), to: Array.from(to), progress, params: { pebbleSize: 1, topRowFirst: false } });
    assert.equal(firstDifference(frame, expected, width), null, `progress ${progress}`);
  }
});
