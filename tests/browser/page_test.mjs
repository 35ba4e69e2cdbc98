// The page in headless Chromium, opened from its files on disk as a user opens it: its
// frames against the native core's on the same pictures, and the page driven as a user
// drives it (two pictures picked, the slider moved, the pebble size typed, a frame and
// the transition saved, luma maps downloaded and refused, ffmpeg's command written and
// refused). Arguments: the page's index.html, the native frame program, Chromium, a
// folder for its files.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { test, before, after } from "node:test";
import puppeteer from "puppeteer-core";

const [pagePath, nativeFrame, chromiumPath, work] = process.argv.slice(2);
let browser, page;

before(async () => {
  rmSync(work, { recursive: true, force: true });
  mkdirSync(join(work, "downloads"), { recursive: true });
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
      ...(root ? ["--no-sandbox"] : [])],
  });
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: join(work, "downloads") });
  page = await opened(pathToFileURL(pagePath).href);
});
after(() => browser?.close());

// The page at an address, ready, with every request it makes recorded: it needs
// nothing but its own files.
const requests = [];
async function opened(address) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 900, height: 820 });
  const errors = [];
  tab.on("pageerror", (error) => errors.push(error.message));
  tab.on("request", (request) => requests.push(request.url()));
  await tab.goto(address);
  await tab.waitForSelector("body[data-ready=true]", { timeout: 20000 });
  assert.deepEqual(errors, []);
  return tab;
}

test("opens from its files and from a static host, asking for nothing but its own files", async () => {
  const folder = dirname(pagePath);
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.slice(1) || "index.html";
    let body;
    try {
      body = readFileSync(join(folder, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": name.endsWith(".html") ? "text/html" : "text/javascript" }).end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const served = `http://127.0.0.1:${server.address().port}/`;
  try {
    await (await opened(served)).close();
  } finally {
    server.close();
  }
  // Its own files, and the WebAssembly they carry inside (a data: address).
  const own = [pathToFileURL(folder).href, served, "data:"];
  assert.deepEqual(requests.filter((url) => !own.some((start) => url.startsWith(start))), []);
});
// Sets the slider and the pebble size as a user does, and returns the frame shown.
async function showAt(progress, pebbleSize) {
  await page.$eval("#progress", (slider, value) => {
    slider.value = value;
    slider.dispatchEvent(new Event("input", { bubbles: true }));
  }, String(progress));
  await page.focus("#pebbleSize");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type(String(pebbleSize));
  assert.equal(await page.$eval("#pebbleSize", (field) => field.value), String(pebbleSize));
  return page.evaluate(() => {
    const canvas = document.getElementById("frame");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, pixels: Array.from(data) };
  });
}

function nativeFrameOf(pictures, progress, pebbleSize) {
  const a = join(work, "a.rgba"), b = join(work, "b.rgba"), out = join(work, "out.rgba");
  writeFileSync(a, Buffer.from(pictures.a));
  writeFileSync(b, Buffer.from(pictures.b));
  execFileSync(nativeFrame, [a, b, String(pictures.width), String(pictures.height), String(progress), String(pebbleSize), out]);
  return readFileSync(out);
}

function firstDifference(actual, expected, width) {
  if (actual.length !== expected.length) return `${actual.length} bytes, not ${expected.length}`;
  for (let i = 0; i < expected.length; ++i) {
    if (actual[i] !== expected[i]) return `pixel (${(i >> 2) % width}, ${Math.floor((i >> 2) / width)})`;
  }
  return null;
}

test("the page's frames are the native core's on the same pictures", async () => {
  await page.click("#builtIn");
  const pictures = await page.evaluate(() => ({ width: pictures.width, height: pictures.height,
                                                a: Array.from(pictures.a), b: Array.from(pictures.b) }));
  for (const progress of [0, 0.05, 0.35, 0.7, 0.9, 0.95, 1]) {
    for (const pebbleSize of [1, 3, 8]) {
      const shown = await showAt(progress, pebbleSize);
      assert.equal(firstDifference(shown.pixels, nativeFrameOf(pictures, progress, pebbleSize), shown.width), null,
                   `progress ${progress}, pebble size ${pebbleSize}`);
    }
  }
});

// A PNG's chunks, by type, in order.
function chunksOf(png) {
  const chunks = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    chunks.push({ type: png.toString("latin1", at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return chunks;
}

async function downloaded(name) {
  const path = join(work, "downloads", name);
  for (let tries = 0; tries < 100; ++tries) {
    if (readdirSync(join(work, "downloads")).includes(name)) return readFileSync(path);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${name} was not saved`);
}

// The pixels of a PNG file as the browser decodes it (its first frame, for an animated one).
async function decoded(png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    return { width: bitmap.width, height: bitmap.height, pixels: Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data) };
  }, png.toString("base64"));
}

test("a user picks two pictures, moves the slider, and saves a frame and the transition", async () => {
  // Two pictures of the user's, made as PNG files: 97 x 61, and a larger one that the
  // page scales to the first's size.
  const files = await page.evaluate(() => Promise.all([[97, 61, 0], [150, 90, 1]].map(async ([width, height, seed]) => {
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext("2d");
    for (let y = 0; y < height; y += 3) {
      for (let x = 0; x < width; x += 4) {
        context.fillStyle = `rgb(${(x * 5 + seed * 90) % 256}, ${(y * 7) % 256}, ${(x + y + seed * 120) % 256})`;
        context.fillRect(x, y, 4, 3);
      }
    }
    const blob = await canvas.convertToBlob({ type: "image/png" });
    const bytes = new Uint8Array(await blob.arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  })));
  const [pathA, pathB] = ["first.png", "second.png"].map((name, i) => {
    const path = join(work, name);
    writeFileSync(path, Buffer.from(files[i], "base64"));
    return path;
  });
  await (await page.$("#pictureA")).uploadFile(pathA);
  await (await page.$("#pictureB")).uploadFile(pathB);
  await page.waitForFunction(() => document.getElementById("status").textContent.includes("97 x 61"));
  const shown = await showAt(0.45, 2);
  assert.equal(shown.width, 97);
  assert.equal(shown.height, 61);
  await page.screenshot({ path: join(work, "page.png") });

  await page.click("#saveFrame");
  const frame = await downloaded("pebblize-frame.png");
  const saved = await decoded(frame);
  assert.equal(firstDifference(saved.pixels, shown.pixels, 97), null, "the saved frame is the frame shown");

  await page.click("#saveAnimation");
  const animation = await downloaded("pebblize.png");
  const chunks = chunksOf(animation);
  const control = chunks.find((chunk) => chunk.type === "acTL");
  assert.ok(control, "an animated PNG");
  assert.equal(control.data.readUInt32BE(0), 21, "21 frames");
  assert.equal(chunks.filter((chunk) => chunk.type === "fcTL").length, 21);
  const first = await decoded(animation);
  const a = await page.evaluate(() => Array.from(pictures.a));
  assert.equal(firstDifference(first.pixels, a, 97), null, "the first frame shows A whole");
});

// Sets a field as a user types into it.
async function typeInto(id, text) {
  await page.focus(id);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.type(text);
}

test("a user downloads the luma map for their frame size, and is told why a size has none", async () => {
  await showAt(0.5, 3);
  await typeInto("#mapWidth", "97");
  await typeInto("#mapHeight", "61");
  for (const [kind, depth, png, name] of [["pgm16", 16, 0, "pebblize-97x61-pebble-3.pgm"],
                                         ["png8", 8, 1, "pebblize-97x61-pebble-3.png"], ["openshot8", 8, 2, "3px_97x61_pebblize.png"]]) {
    await page.select("#mapFile", kind);
    await page.click("#saveMap");
    const map = await downloaded(name);
    const native = join(work, `native-${name}`);
    execFileSync(nativeFrame, ["luma", "97", "61", "3", String(depth), String(png), native]);
    assert.ok(map.equals(readFileSync(native)), `${name} is the native writer's`);
    rmSync(join(work, "downloads", name));
  }
  await typeInto("#mapWidth", "0");
  await page.click("#saveMap");
  assert.equal(await page.$eval("#mapStatus", (status) => status.textContent),
               "No luma map: size 0x61: each side is 1 to 16384 pixels.");
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual(readdirSync(join(work, "downloads")).filter((file) => file.startsWith("pebblize-0x")), []);
});

// The command the page writes for a user's clips, left in the test's folder (its values
// on the first line) for the ffmpeg tests to run, every frame checked; and what it says
// where no command can be written.
test("a user has the page write ffmpeg's command for their clips, and is told why some values have none", async () => {
  await typeInto("#pebbleSize", "2");
  const values = { width: "96", height: "54", rate: "25", start: "1", length: "0.8" };
  await typeInto("#ffmpegWidth", values.width);
  await typeInto("#ffmpegHeight", values.height);
  await page.select("#ffmpegRate", values.rate);
  await typeInto("#ffmpegStart", values.start);
  await typeInto("#ffmpegLength", values.length);
  const command = await page.$eval("#ffmpegCommand", (field) => field.value);
  assert.match(command, /^ffmpeg -i A\.mp4 -i B\.mp4 -filter_complex "\[0\]scale=96:54,fps=25,format=gbrp,/);
  assert.doesNotMatch(command, /\$|source_fps|\n/, "every value in place, on one line");
  assert.equal(await page.$eval("#ffmpegStatus", (status) => status.textContent), "A transition of 20 frames, pebbles of 2.");
  writeFileSync(join(work, "ffmpeg-command.txt"),
                Object.entries({ ...values, pebble: "2" }).map(([name, value]) => `${name}=${value}`).join(" ") + "\n" + command + "\n");

  for (const [id, text, said] of [
    ["#ffmpegLength", "0.01", "No command: Length 0.01 s: shorter than one frame at 25 frames a second."],
    ["#ffmpegStart", "-1", "No command: Start -1: it is 0 to 86400 seconds."],
    ["#ffmpegWidth", "96.5", "No command: Frame width 96.5: it is a whole number of pixels."],
  ]) {
    const before = await page.$eval(id, (field) => field.value);
    await typeInto(id, text);
    assert.equal(await page.$eval("#ffmpegStatus", (status) => status.textContent), said);
    assert.equal(await page.$eval("#ffmpegCommand", (field) => field.value), "");
    await typeInto(id, before);
  }
});
