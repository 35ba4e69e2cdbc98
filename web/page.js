// The page: two pictures, the transition between them rendered by the core (compiled to
// WebAssembly, in pebblize.js), a progress slider, the pebble size, playing, saving a
// frame or the whole transition, a luma map for an editor's own wipe, and ffmpeg's
// command for two clips. Nothing leaves the page: it works from a file on disk as from
// any static host.
"use strict";

const $ = (id) => document.getElementById(id);
const canvas = $("frame");
const context = canvas.getContext("2d", { willReadFrequently: true });
let core = null;
let pictures = null;  // {width, height, a, b}: RGBA pixels of one size, rows top first

// Built-in pictures: colour bars, and a gradient with a disc and a square.
function builtInPictures(width, height) {
  const a = new Uint8Array(width * height * 4), b = new Uint8Array(width * height * 4);
  const bars = [[192, 192, 192], [192, 192, 0], [0, 192, 192], [0, 192, 0], [192, 0, 192], [192, 0, 0], [0, 0, 192]];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 4;
      a.set([...bars[Math.floor(x * bars.length / width)], 255], at);
      const dx = x - width * 0.35, dy = y - height * 0.5;
      const inDisc = dx * dx + dy * dy < (height * 0.3) ** 2;
      const inSquare = x > width * 0.6 && x < width * 0.85 && y > height * 0.25 && y < height * 0.75;
      b.set(inDisc ? [250, 220, 40, 255] : inSquare ? [30, 30, 30, 255]
                   : [Math.round(255 * x / width), Math.round(255 * y / height), 160, 255], at);
    }
  }
  return { width, height, a, b };
}

// A picture's pixels at the given size (the first picture's), scaled to fill it.
async function pixelsOf(file, width, height) {
  const bitmap = await createImageBitmap(file);
  const scratch = new OffscreenCanvas(width ?? bitmap.width, height ?? bitmap.height);
  const draw = scratch.getContext("2d");
  draw.drawImage(bitmap, 0, 0, scratch.width, scratch.height);
  return { width: scratch.width, height: scratch.height, fileWidth: bitmap.width, fileHeight: bitmap.height,
           pixels: new Uint8Array(draw.getImageData(0, 0, scratch.width, scratch.height).data.buffer) };
}

function progressValue() { return Number($("progress").value); }
function pebbleSize() { return Math.min(64, Math.max(1, Math.round(Number($("pebbleSize").value)) || 1)); }

// One frame at progress, from the core.
function frameAt(progress) {
  const { width, height, a, b } = pictures;
  const bytes = width * height * 4;
  const at = core._malloc(3 * bytes);
  core.HEAPU8.set(a, at);
  core.HEAPU8.set(b, at + bytes);
  core._pebblize_frame(at + 2 * bytes, at, at + bytes, width, height, progress, pebbleSize());
  const frame = core.HEAPU8.slice(at + 2 * bytes, at + 3 * bytes);
  core._free(at);
  return frame;
}

function show(progress) {
  if (!core || !pictures) return;
  canvas.width = pictures.width;
  canvas.height = pictures.height;
  context.putImageData(new ImageData(new Uint8ClampedArray(frameAt(progress).buffer), pictures.width, pictures.height), 0, 0);
  $("progressValue").value = progress.toFixed(3);
}

function status(text) { $("status").textContent = text; }

async function choosePictures() {
  const [fileA, fileB] = [$("pictureA").files[0], $("pictureB").files[0]];
  if (!fileA || !fileB) {
    status(fileA || fileB ? "Choose picture " + (fileA ? "B" : "A") + " too." : "");
    return;
  }
  try {
    const a = await pixelsOf(fileA);
    const b = await pixelsOf(fileB, a.width, a.height);
    pictures = { width: a.width, height: a.height, a: a.pixels, b: b.pixels };
    const scaled = b.fileWidth !== a.width || b.fileHeight !== a.height;
    status(`${fileA.name} into ${fileB.name}, ${a.width} x ${a.height}` +
           (scaled ? ` (${fileB.name}, ${b.fileWidth} x ${b.fileHeight}, scaled to it)` : ""));
    show(progressValue());
  } catch (error) {
    status(`Could not read those pictures: ${error.message}`);
  }
}

function save(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

let playing = 0;
function play() {
  cancelAnimationFrame(playing);
  const start = performance.now(), seconds = 2;
  const step = (now) => {
    const progress = Math.min(1, (now - start) / (seconds * 1000));
    $("progress").value = progress;
    show(progress);
    if (progress < 1) playing = requestAnimationFrame(step);
  };
  playing = requestAnimationFrame(step);
}

// The transition as 21 frames, progress 0, 0.05, ..., 1, a tenth of a second each.
async function saveAnimation() {
  const frames = [...Array(21).keys()].map((k) => frameAt(k / 20));
  save(await animatedPng(frames, pictures.width, pictures.height, 100), "pebblize.png");
}

// The luma map for the frame size and pebble size given, from the core's writer: the
// pattern as a greyscale picture, for editors whose wipe takes one.
function saveLumaMap() {
  const width = Math.round(Number($("mapWidth").value)), height = Math.round(Number($("mapHeight").value));
  // png: 0 a PGM, 1 a PNG, 2 OpenShot's PNG.
  const kind = $("mapFile").value, depth = kind.endsWith("16") ? 16 : 8;
  const png = kind.startsWith("openshot") ? 2 : kind.startsWith("png") ? 1 : 0;
  const fault = core.UTF8ToString(core._pebblize_luma_map_fault(width, height, pebbleSize(), depth, png));
  if (fault) {
    $("mapStatus").textContent = `No luma map: ${fault}.`;
    return;
  }
  const name = core.UTF8ToString(core._pebblize_luma_map_name(width, height, pebbleSize(), depth, png));
  const size = core._malloc(4);
  const at = core._pebblize_luma_map(width, height, pebbleSize(), depth, png, size);
  const bytes = core.HEAPU8.slice(at, at + core.HEAPU32[size >> 2]);
  core._free(at);
  core._free(size);
  save(new Blob([bytes], { type: png ? "image/png" : "image/x-portable-graymap" }), name);
  const format = ["PGM", "PNG", "PNG for OpenShot"][png];
  $("mapStatus").textContent = `${name}: ${width} x ${height}, pebbles of ${pebbleSize()}, ${depth}-bit ${format}.`;
}

// ffmpeg's command for the user's clips: the guide's graph (see docs/ffmpeg.md), both
// clips made the frame size and rate given, with the user's start, length and pebble
// size in place of the guide's variables, on one line for any shell.
const ffmpegCommandTemplate = "@PEBBLIZE_FFMPEG_COMMAND@";

// The field's number, or what is wrong with it.
function numberIn(id, name, least, most, unit) {
  const text = $(id).value.trim(), value = Number(text);
  if (text === "" || !Number.isFinite(value) || value < least || value > most) {
    return { fault: `${name} ${text || "(empty)"}: it is ${least} to ${most} ${unit}` };
  }
  return { value };
}

function writeFfmpegCommand() {
  const width = numberIn("ffmpegWidth", "Frame width", 1, 16384, "pixels");
  const height = numberIn("ffmpegHeight", "Frame height", 1, 16384, "pixels");
  const start = numberIn("ffmpegStart", "Start", 0, 86400, "seconds");
  const length = numberIn("ffmpegLength", "Length", 0, 86400, "seconds");
  const rate = $("ffmpegRate").value, [num, den = 1] = rate.split("/").map(Number);
  let fault = [width, height, start, length].find((field) => field.fault)?.fault;
  if (!fault && !Number.isInteger(width.value)) fault = `Frame width ${width.value}: it is a whole number of pixels`;
  if (!fault && !Number.isInteger(height.value)) fault = `Frame height ${height.value}: it is a whole number of pixels`;
  const frames = fault ? 0 : length.value * num / den;
  if (!fault && frames < 1) fault = `Length ${length.value} s: shorter than one frame at ${$("ffmpegRate").selectedOptions[0].text} frames a second`;
  if (fault) {
    $("ffmpegCommand").value = "";
    $("ffmpegStatus").textContent = `No command: ${fault}.`;
    return;
  }
  $("ffmpegCommand").value = ffmpegCommandTemplate
    .replaceAll("fps=source_fps", `scale=${width.value}:${height.value},fps=${rate}`)
    .replaceAll("$start", String(start.value)).replaceAll("$length", String(length.value))
    .replaceAll("$pebble", String(pebbleSize()));
  $("ffmpegStatus").textContent = `A transition of ${Number(frames.toFixed(2))} frames, pebbles of ${pebbleSize()}.`;
}

$("pictureA").addEventListener("change", choosePictures);
$("pictureB").addEventListener("change", choosePictures);
$("builtIn").addEventListener("click", () => {
  pictures = builtInPictures(640, 360);
  status("Built-in pictures, 640 x 360");
  show(progressValue());
});
$("progress").addEventListener("input", () => show(progressValue()));
$("pebbleSize").addEventListener("input", () => show(progressValue()));
$("play").addEventListener("click", play);
$("saveFrame").addEventListener("click", () => canvas.toBlob((blob) => save(blob, "pebblize-frame.png"), "image/png"));
$("saveAnimation").addEventListener("click", saveAnimation);
$("saveMap").addEventListener("click", saveLumaMap);
for (const id of ["ffmpegWidth", "ffmpegHeight", "ffmpegRate", "ffmpegStart", "ffmpegLength", "pebbleSize"]) {
  $(id).addEventListener("input", writeFfmpegCommand);
}
$("copyCommand").addEventListener("click", () => navigator.clipboard?.writeText($("ffmpegCommand").value));
writeFfmpegCommand();

createPebblize().then((module) => {
  core = module;
  pictures = builtInPictures(640, 360);
  status("Built-in pictures, 640 x 360");
  show(progressValue());
  document.body.dataset.ready = "true";
});
