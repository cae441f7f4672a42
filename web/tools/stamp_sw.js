// Writes the page's service worker with the files it keeps and their version
// (the first 16 hex digits of a SHA-256 over their names and contents):
//   node stamp_sw.js page/sw.js PAGE_DIR file...
// The files are named relative to PAGE_DIR; the worker is written to PAGE_DIR/sw.js.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const [source, dir, ...files] = process.argv.slice(2);
const hash = crypto.createHash("sha256");
for (const file of files) {
  hash.update(file + "\0");
  hash.update(fs.readFileSync(path.join(dir, file)));
}
const text = fs.readFileSync(source, "utf8")
    .replace('"@VERSION@"', JSON.stringify(hash.digest("hex").slice(0, 16)))
    .replace('["@FILES@"]', JSON.stringify(files));
if (text.includes("@VERSION@") || text.includes("@FILES@")) throw new Error(source + ": no place for the list");
fs.writeFileSync(path.join(dir, "sw.js"), text);
