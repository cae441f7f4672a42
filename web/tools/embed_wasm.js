// Writes a WebAssembly file as a classic script that carries it compressed
// (raw DEFLATE, at zlib's best) and in base64, with its size:
//   node embed_wasm.js cooling_core.wasm core_wasm.js
// The page inflates and compiles it itself (js/core.js; a page opened as a
// file cannot fetch a .wasm). Half the bytes of the module's own base64.
"use strict";
const fs = require("fs");
const zlib = require("zlib");
const [input, output] = process.argv.slice(2);
const wasm = fs.readFileSync(input);
const deflated = zlib.deflateRawSync(wasm, {level: 9, memLevel: 9}).toString("base64");
fs.writeFileSync(output, "self.COOLING_CORE_WASM = {size: " + wasm.length + ", deflated: \"" + deflated + "\"};\n");
