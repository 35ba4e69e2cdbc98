// An animated PNG of RGBA frames of one size, each shown for delayMs milliseconds and
// the whole played for ever: a picture every browser shows as it is, pixel for pixel.
"use strict";

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

function words(...fields) {  // [value, bytes] pairs, big-endian
  const out = new Uint8Array(fields.reduce((n, [, bytes]) => n + bytes, 0));
  const view = new DataView(out.buffer);
  let at = 0;
  for (const [value, bytes] of fields) {
    if (bytes === 4) view.setUint32(at, value);
    else if (bytes === 2) view.setUint16(at, value);
    else view.setUint8(at, value);
    at += bytes;
  }
  return out;
}

// The frame's rows, each after a filter byte of 0, through zlib.
async function compressed(rgba, width, height) {
  const raw = new Uint8Array(height * (1 + 4 * width));
  for (let row = 0; row < height; ++row) raw.set(rgba.subarray(row * 4 * width, (row + 1) * 4 * width), row * (1 + 4 * width) + 1);
  const stream = new Blob([raw]).stream().pipeThrough(new CompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function animatedPng(frames, width, height, delayMs) {
  const parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10])];
  parts.push(chunk("IHDR", words([width, 4], [height, 4], [8, 1], [6, 1], [0, 1], [0, 1], [0, 1])));
  parts.push(chunk("acTL", words([frames.length, 4], [0, 4])));
  let sequence = 0;
  for (let i = 0; i < frames.length; ++i) {
    parts.push(chunk("fcTL", words([sequence++, 4], [width, 4], [height, 4], [0, 4], [0, 4], [delayMs, 2], [1000, 2], [0, 1], [0, 1])));
    const data = await compressed(frames[i], width, height);
    if (i === 0) {
      parts.push(chunk("IDAT", data));
    } else {
      const fdat = new Uint8Array(4 + data.length);
      new DataView(fdat.buffer).setUint32(0, sequence++);
      fdat.set(data, 4);
      parts.push(chunk("fdAT", fdat));
    }
  }
  parts.push(chunk("IEND", new Uint8Array(0)));
  return new Blob(parts, { type: "image/png" });
}
