// Writes a WebAssembly file as a classic script that carries it in base64:
//   node embed_wasm.js cooling_core.wasm core_wasm.js
// The page decodes it itself (a page opened as a file cannot fetch a .wasm).
"use strict";
const fs = require("fs");
const [input, output] = process.argv.slice(2);
const base64 = fs.readFileSync(input).toString("base64");
fs.writeFileSync(output, "self.COOLING_CORE_WASM = \"" + base64 + "\";\n");
