// Bundled for the page: gl-transition, the gl-transitions format's own renderer, drawing
// a transition between two pictures as a page does, and reading the frame back.
import glTransition from "gl-transition";
import createTexture from "gl-texture2d";

// gl-transition is a transpiled ES module: its function is the default export's default.
const createTransition = glTransition.default;

// The uniforms a transition's comments declare, with their defaults and types, as the
// format's tools read them ("uniform int pebbleSize; // = 1").
function paramsOf(glsl) {
  const defaultParams = {}, paramsTypes = {};
  for (const [, type, name, value] of glsl.matchAll(/^uniform\s+(\w+)\s+(\w+)\s*;\s*\/\/\s*=\s*([^;\n]+)/gm)) {
    paramsTypes[name] = type;
    defaultParams[name] = type === "bool" ? value.trim() === "true" : Number(value);
  }
  return { defaultParams, paramsTypes };
}

// Draws the transition at progress between two width x height RGBA pictures (rows top
// first) and returns the frame's pixels, rows top first as the picture's are. A page
// flips pictures on upload (their tops at uv.y = 1); with topRowFirst they go up as
// they are, as editly and ffmpeg-concat upload them.
window.drawTransition = ({ glsl, width, height, from, to, progress, params }) => {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const gl = canvas.getContext("webgl", { antialias: false, premultipliedAlpha: false, preserveDrawingBuffer: true });
  const flipped = !params.topRowFirst;
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, flipped);
  const texture = (pixels) => createTexture(gl, new ImageData(new Uint8ClampedArray(pixels), width, height));
  // The one triangle over the whole frame that gl-transition draws, bound by its caller.
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, -1, 4, 4, -1]), gl.STATIC_DRAW);
  const transition = createTransition(gl, { glsl, ...paramsOf(glsl) });
  const fromTexture = texture(from), toTexture = texture(to);
  gl.viewport(0, 0, width, height);
  transition.draw(progress, fromTexture, toTexture, width, height, params);
  const bottomUp = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, bottomUp);
  // The framebuffer's rows run from the bottom; a flipped picture's top is its last.
  const frame = new Uint8Array(width * height * 4);
  for (let row = 0; row < height; ++row) {
    const source = flipped ? height - 1 - row : row;
    frame.set(bottomUp.subarray(source * width * 4, (source + 1) * width * 4), row * width * 4);
  }
  transition.dispose();
  return Array.from(frame);
};
window.transitionParams = paramsOf;
