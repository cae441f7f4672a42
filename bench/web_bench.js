// The browser page in headless Chromium (Debian's /usr/bin/chromium through
// Playwright; no browser is downloaded), each figure beside its peer in the same
// run. Not a test: it never fails on speed.
//
//   node bench/web_bench.js PAGE_DIR COOLCALC OBJECTS_1M.csv OBJECTS_200MB.csv [--runs N]
//                           [--only bytes|load|change|long|batch|memory|stream]
//
// PAGE_DIR is the built page (build-bench/web), COOLCALC the native program, the
// two CSV files random objects (bench.sh writes them). The peer of the load and
// of a change is the same page with no WebAssembly: the same markup, style sheet
// and scripts, with js/core.js answering the core's calls from answers the real
// core gave earlier in this run (core_wasm.js and cooling_core.js left empty), so
// it fills the same texts into the same controls. Prints its figures and adds its
// rows to $BENCH_SUMMARY (bench/summary.h), or prints them. The peer of a long
// input is the desktop window's own code for the same text (bench_huge_input
// --one-text, beside COOLCALC in the benchmark build, or $BENCH_HUGE_INPUT).
"use strict";
const childProcess = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const webDir = path.join(__dirname, "..", "web");
const {chromium} = require(path.join(webDir, "node_modules", "@playwright", "test"));

const args = process.argv.slice(2);
let runs = 21;
const runsAt = args.indexOf("--runs");
if (runsAt >= 0) {
  runs = Math.max(3, Number(args[runsAt + 1]) || runs);
  args.splice(runsAt, 2);
}
let only = null;  // one part: bytes, load, change, long, batch, memory or stream
const onlyAt = args.indexOf("--only");
if (onlyAt >= 0) {
  only = args[onlyAt + 1];
  args.splice(onlyAt, 2);
}
const part = (name) => only === null || only === name;
if (args.length !== 4) {
  console.error("usage: node bench/web_bench.js PAGE_DIR COOLCALC OBJECTS_1M.csv OBJECTS_200MB.csv " +
                "[--runs N] [--only bytes|load|change|long|batch|memory|stream]");
  process.exit(2);
}
const [pageDir, coolcalc, objects1m, objectsBig] = [path.resolve(args[0]), path.resolve(args[1]),
                                                    path.resolve(args[2]), path.resolve(args[3])];
const executablePath = process.env.CHROMIUM || "/usr/bin/chromium";
// The batch and native coolcalc run on the same two processors (taskset; the
// browser's processes and the page's workers inherit them), as on a machine with
// two: WEB_BENCH_BATCH_CPUS names others, "" leaves them unpinned.
const batchCpus = process.env.WEB_BENCH_BATCH_CPUS ?? "0,1";
const pinned = batchCpus !== "" && childProcess.spawnSync("taskset", ["-c", batchCpus, "true"]).status === 0;
const onBatchCpus = (program, programArgs) =>
  pinned ? ["taskset", ["-c", batchCpus, program, ...programArgs]] : [program, programArgs];
const launchArgs = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update", "--disable-sync"];

// ---------------------------------------------------------------- helpers

function quantile(values, q) {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  const position = Math.min(Math.max(q, 0), 1) * (sorted.length - 1);
  const below = Math.floor(position);
  if (below + 1 >= sorted.length) return sorted[sorted.length - 1];
  return sorted[below] + (position - below) * (sorted[below + 1] - sorted[below]);
}
const median = (values) => quantile(values, 0.5);
const ms = (value) => value.toFixed(1) + " ms";
const us = (value) => (value * 1000).toFixed(0) + " us";
const kib = (bytes) => (bytes / 1024).toFixed(1) + " KiB";
const mib = (bytes) => (bytes / 1048576).toFixed(1) + " MiB";
const verdict = (met, whyNot) => (met ? "met" : "NOT met: " + whyNot);

function summaryRow(...cells) {
  const line = cells.join("\t") + "\n";
  if (process.env.BENCH_SUMMARY) fs.appendFileSync(process.env.BENCH_SUMMARY, line);
  else process.stdout.write(line);
}

function rowsOf(file) {
  // Data rows: lines after the header.
  const data = fs.readFileSync(file);
  let lines = 0;
  for (let i = 0; i < data.length; i++) if (data[i] === 10) lines++;
  if (data.length > 0 && data[data.length - 1] !== 10) lines++;
  return lines - 1;
}

function fileUrl(dir) { return "file://" + dir + "/index.html"; }

// The page's paint after it published its first results: an init script (it
// runs before the page's own) watches for html[data-ready=true], which the page
// sets once the first calculation is in the controls; the frame that follows is
// the first with the results, and a message posted from its animation frame
// callback runs once that frame's rendering is done. Times are from the
// navigation's start (performance.now()); parsed is when the parser had read
// the whole document (the scripts, deferred, run after it).
function watchFirstResults() {
  const observer = new MutationObserver(() => {
    if (document.documentElement.dataset.ready !== "true") return;
    observer.disconnect();
    const ready = performance.now();
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const parsed = performance.getEntriesByType("navigation")[0].domInteractive;
        window.benchFirstResults = {parsed: parsed, ready: ready, painted: performance.now()};
      };
      channel.port2.postMessage(0);
    });
  });
  observer.observe(document, {subtree: true, attributes: true, attributeFilter: ["data-ready"]});
}

// ---------------------------------------------------------------- the peer

// The calls the page makes at load, on a change and with Все группы shown, with
// the real core's answers (a fresh instance of the core, so the page's own is
// untouched).
async function recordAnswers(page) {
  return page.evaluate(async () => {
    const core = await CoolingPage.loadCore();
    const answers = {};
    const ask = (name, ...callArgs) => {
      const answer = JSON.stringify(core[name](...callArgs));
      answers[JSON.stringify([name, ...callArgs])] = answer;
      if (!(name in answers)) answers[name] = answer;
    };
    ask("setSeparator", ".");
    for (const form of [0, 1]) {
      ask("title", form);
      ask("activate", form, "1");
      for (let group = 1; group <= 6; group++) ask("recalculate", form, String(group));
      ask("calculate", form, "1000", "10", "1");
      ask("allGroups", form, -1);
      ask("allGroups", form, core.allGroups(form, -1).version);  // "still the same"
    }
    for (let value = 0; value <= 7; value++) {
      for (const action of [-1, 0, 1, 2]) ask("spin", String(value), action);
    }
    return answers;
  });
}

function writePeer(dir, answers) {
  fs.cpSync(pageDir, dir, {recursive: true});
  fs.writeFileSync(path.join(dir, "core_wasm.js"), "self.COOLING_CORE_WASM = \"\";\n");
  fs.writeFileSync(path.join(dir, "cooling_core.js"), "// The peer has no core.\n");
  fs.writeFileSync(path.join(dir, "js", "core.js"), `// The benchmark's peer: the core's answers recorded from the real core.
"use strict";
var CoolingPage = window.CoolingPage || {};
window.CoolingPage = CoolingPage;
(function () {
  const answers = ${JSON.stringify(answers)};
  const call = (name) => function () {
    const key = JSON.stringify([name].concat(Array.from(arguments)));
    return JSON.parse(key in answers ? answers[key] : answers[name]);
  };
  CoolingPage.loadCore = async function () {
    return {setSeparator: call("setSeparator"), title: call("title"), activate: call("activate"),
            calculate: call("calculate"), recalculate: call("recalculate"), spin: call("spin"),
            allGroups: call("allGroups")};
  };
})();
`);
}

// ---------------------------------------------------------------- the parts

// A static server of dir on 127.0.0.1, each response with headers added.
const ISOLATED = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"};
async function staticServer(dir, headers = {}) {
  const types = {".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml"};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(dir, path.normalize(name === "/" ? "/index.html" : name));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream", ...headers});
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = "http://127.0.0.1:" + server.address().port;
  return {origin, url: origin + "/index.html", close: () => server.close()};
}

// Every byte the page loads, each response compressed by gzip -9, over a server
// on 127.0.0.1 (a page opened as a file has no responses to look at). Any
// request to another origin is counted and reported.
async function bytesLoaded(browser, dir) {
  const server = await staticServer(dir);
  const origin = server.origin;
  const context = await browser.newContext();
  const page = await context.newPage();
  const files = [];
  const elsewhere = [];
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith("blob:") && !url.startsWith("data:")) elsewhere.push(url);
  });
  page.on("response", (response) => files.push(response));
  await page.goto(origin + "/index.html");
  await page.locator("html[data-ready=true]").waitFor();
  await page.waitForLoadState("networkidle");
  let raw = 0, gzip = 0;
  const names = [];
  for (const response of files) {
    const body = await response.body();
    raw += body.length;
    gzip += zlib.gzipSync(body, {level: 9}).length;
    names.push(new URL(response.url()).pathname.slice(1));
  }
  await context.close();
  server.close();
  return {raw, gzip, names, elsewhere};
}

// One navigation of the tab (the renderer process already up, as for a page
// opened again or reloaded): the time to the first paint of the results.
async function loadOnce(page, dir) {
  await page.goto(fileUrl(dir));
  const handle = await page.waitForFunction(() => window.benchFirstResults, null, {timeout: 60000});
  return handle.jsonValue();
}

// The floor under any change: a page holding one line of text, of which a
// change rewrites the text; the browser's style and layout after it.
function writeBarePage(dir) {
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, "index.html"), `<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>bare</title></head>
<body><p><span id="text">1</span></p><script>document.documentElement.dataset.ready = "true";</script></body></html>
`);
}

// Changes of the spin (the Up key on SpinEdit3 from group g, 1..5, to g + 1),
// each in a frame of its own: the recalculation (the key event's handling: the
// core's calculation, the outputs, the link and, when shown, Все группы) and,
// after it, the style and layout it causes. On the bare page (bare) a change is
// its one text rewritten. At most 150 changes a page: the browser stops
// following history.replaceState (the link) after 200 calls in 10 s.
async function changes(browser, dir, count, groupsShown, bare) {
  // Served cross-origin isolated (COOP and COEP): there the browser's clock reads
  // to 5 us, where a page opened as a file gets 100 us steps, too coarse for a
  // change of about a millisecond.
  const server = await staticServer(dir, ISOLATED);
  const context = await browser.newContext();
  const page = await context.newPage();
  const throttled = [];
  page.on("console", (message) => { if (/throttl/i.test(message.text())) throttled.push(message.text()); });
  await page.goto(server.url);
  await page.locator("html[data-ready=true]").waitFor();
  const result = await page.evaluate(async ({count, groupsShown, bare}) => {
    if (!crossOriginIsolated) throw new Error("the page is not cross-origin isolated: the clock is coarse");
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    }));
    const recalculation = [], laidOut = [];
    let wrong = 0;
    if (bare) {
      const text = document.getElementById("text").firstChild;
      for (let i = 0; i < count; i++) {
        await frame();
        const start = performance.now();
        text.data = String(i);
        const written = performance.now();
        document.body.getBoundingClientRect();
        recalculation.push(written - start);
        laidOut.push(performance.now() - start);
        await frame();
      }
      return {recalculation, laidOut, wrong};
    }
    const calculator = CoolingPage.page.calculators[0];
    const groups = CoolingPage.page.groups[0];
    if (groupsShown !== !groups.panel.hidden) groups.show(groupsShown);
    const spin = calculator.spin;
    const cell = calculator.cell(1);
    const anchor = calculator.section.querySelector('[data-control="Link"]');
    for (let i = 0; i < count; i++) {
      const from = 1 + (i % 5);
      spin.value = String(from);
      calculator.spinChanged();
      await frame();
      const before = cell.textContent;
      const link = anchor.getAttribute("href");
      const start = performance.now();
      spin.dispatchEvent(new KeyboardEvent("keydown", {key: "ArrowUp", bubbles: true, cancelable: true}));
      const written = performance.now();
      document.body.getBoundingClientRect();  // style and layout now, not in the next frame
      recalculation.push(written - start);
      laidOut.push(performance.now() - start);
      if (spin.value !== String(from + 1) || cell.textContent === before ||
          anchor.getAttribute("href") === link) wrong++;
      await frame();
    }
    return {recalculation, laidOut, wrong};
  }, {count, groupsShown, bare: Boolean(bare)});
  await context.close();
  server.close();
  result.throttled = throttled.length;
  return result;
}

// A long input calculated: the text put into the edit (not timed), then the
// click on "Расчет" handled (the core reading it, the outputs, the error box
// opened with the reader's message) and the style and layout it causes, each
// click in a frame of its own. kind: "digits" into the power (the reader's
// box) or "blanks", 12,5 and blanks into the drop (results), as bench_huge_input
// --one-text pastes them.
async function longInput(browser, dir, kind, chars, count) {
  const server = await staticServer(dir, ISOLATED);  // a 5 us clock
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await page.locator("html[data-ready=true]").waitFor();
  const result = await page.evaluate(async ({kind, chars, count}) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(0);
    }));
    const calculator = CoolingPage.page.calculators[0];
    const box = document.querySelector('[data-control="ErrorBox"]');
    const edit = kind === "digits" ? calculator.power : calculator.drop;
    const text = kind === "digits" ? "7".repeat(chars) : "12,5" + " ".repeat(chars - 4);
    // The rendering of the next frame: from its animation frame callbacks to the
    // end of its style, layout (the box's text in sight) and paint.
    const rendering = () => new Promise((resolve) => requestAnimationFrame(() => {
      const from = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now() - from);
      channel.port2.postMessage(0);
    }));
    // The core's call timed within the click (for the breakdown printed).
    const core = calculator.core, calculate = core.calculate;
    let coreTime = 0;
    core.calculate = function (...given) {
      const from = performance.now();
      const answer = calculate.apply(this, given);
      coreTime = performance.now() - from;
      return answer;
    };
    const times = [], rendered = [], cores = [];
    let wrong = 0;
    for (let i = 0; i < count; i++) {
      edit.value = text.slice(0, chars - 1) + text[chars - 1];  // a text of its own each time
      edit.dispatchEvent(new Event("input", {bubbles: true}));
      await frame();
      const start = performance.now();
      calculator.button.click();
      document.body.getBoundingClientRect();
      times.push(performance.now() - start);
      cores.push(coreTime);
      rendered.push(await rendering());
      if (box.open !== (kind === "digits")) wrong++;
      if (box.open) box.close();
      await frame();
    }
    return {times, rendered, cores, wrong};
  }, {kind, chars, count});
  await context.close();
  server.close();
  return result;
}

function desktopLongInput(program, kind, chars, count) {
  const run = childProcess.spawnSync(program, ["--one-text", kind, String(chars), String(count)],
                                     {env: {...process.env, QT_QPA_PLATFORM: "offscreen"}, encoding: "utf8"});
  if (run.status !== 0) throw new Error(program + " failed: " + run.stderr);
  return run.stdout.trim().split("\n").map((line) => Number(line) * 1000);
}

// The batch keeping its results in the page until they are saved (their first
// 8 MiB as the workers' buffers, the rest as blobs), as where the browser
// cannot write a file the user chose (in Chromium the page writes them into one
// as they come).
function asBlobs() {
  delete Window.prototype.showSaveFilePicker;
  delete window.showSaveFilePicker;
}

// The file is chosen once the browser is idle: a new window's own start goes on
// for a second or so after the page is ready (Chromium builds the pages of its
// address bar's popup in a renderer of their own, 0.5-1.7 s of processor time
// here), and on two processors the batch would share them with it.
const BATCH_IDLE_MS = 2000;

// The CSV batch over a file: the time from the file's choice to the status
// "done", with the size and SHA-256 of what "Сохранить CSV" would save.
async function batchOnce(browser, dir, file, digest) {
  const context = await browser.newContext();
  await context.addInitScript(asBlobs);
  const page = await context.newPage();
  await page.goto(fileUrl(dir));
  await page.locator("html[data-ready=true]").waitFor();
  await page.waitForTimeout(BATCH_IDLE_MS);
  await page.evaluate(() => {
    const input = document.querySelector('[data-control="BatchFile"]');
    const status = document.querySelector('[data-control="BatchStatus"]');
    window.benchBatch = null;
    input.addEventListener("change", () => {
      const start = performance.now();
      const observer = new MutationObserver(() => {
        if (document.querySelector('[data-control="BatchSave"]').disabled) return;
        observer.disconnect();
        window.benchBatch = {seconds: (performance.now() - start) / 1000, status: status.textContent};
      });
      observer.observe(status, {childList: true, characterData: true, subtree: true});
    }, {capture: true, once: true});
  });
  await page.locator('[data-control="BatchFile"]').setInputFiles(file);
  const handle = await page.waitForFunction(() => window.benchBatch, null, {timeout: 600000, polling: 100});
  const result = await handle.jsonValue();
  if (digest) {
    Object.assign(result, await page.evaluate(async () => {
      const blob = new Blob(CoolingPage.page.batch.parts);
      const hash = await crypto.subtle.digest("SHA-256", await blob.arrayBuffer());
      return {size: blob.size, sha256: Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("")};
    }));
  }
  await context.close();
  return result;
}

// The CSV batch the way Chromium's users get it: the file chosen, "Сохранить CSV"
// asks for the target (answered with a file of the origin's file system, in a
// profile on disk) and the rows are written into it as they are made. The time
// from the click to the batch's end, the file's size and SHA-256 when asked.
async function streamOnce(launcher, url, file, scratch, digest) {
  const profile = fs.mkdtempSync(path.join(scratch, "stream-profile-"));
  const context = await chromium.launchPersistentContext(profile, {executablePath: launcher, args: launchArgs});
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(() => {
      window.showSaveFilePicker = async () =>
        (await navigator.storage.getDirectory()).getFileHandle("results.csv", {create: true});
    });
    await page.goto(url);
    await page.locator("html[data-ready=true]").waitFor();
    await page.locator('[data-control="BatchFile"]').setInputFiles(file);
    await page.waitForTimeout(BATCH_IDLE_MS);
    const start = Date.now();
    await page.locator('[data-control="BatchSave"]').click();
    await page.locator(".batch[data-batch=ended]").waitFor({timeout: 600000});
    const seconds = (Date.now() - start) / 1000;
    const result = {seconds};
    if (digest) {
      Object.assign(result, await page.evaluate(async () => {
        const saved = await (await (await navigator.storage.getDirectory()).getFileHandle("results.csv")).getFile();
        const hash = await crypto.subtle.digest("SHA-256", await saved.arrayBuffer());
        return {size: saved.size, sha256: Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("")};
      }));
    }
    return result;
  } finally {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// Native coolcalc over the same file, from the file to /dev/null: wall seconds.
function nativeOnce(file) {
  const input = fs.openSync(file, "r");
  const output = fs.openSync("/dev/null", "w");
  const start = process.hrtime.bigint();
  const run = childProcess.spawnSync(...onBatchCpus(coolcalc, ["--circuit", "water"]),
                                     {stdio: [input, output, "inherit"]});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  fs.closeSync(input);
  fs.closeSync(output);
  if (run.status !== 0) throw new Error("coolcalc failed on " + file);
  return seconds;
}

function nativeDigest(file) {
  const out = childProcess.execFileSync(coolcalc, ["--circuit", "water"], {input: fs.readFileSync(file),
                                                                          maxBuffer: 1 << 30});
  return {size: out.length, sha256: crypto.createHash("sha256").update(out).digest("hex")};
}

// The renderer processes of a browser launched here (the page, its worker and
// the WebAssembly memory of both live there).
function renderers(browserPid) {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
      if (!cmdline.includes("--type=renderer")) continue;
      // A descendant of the browser process.
      let pid = Number(entry);
      for (let depth = 0; depth < 6 && pid > 1; depth++) {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
        pid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
        if (pid === browserPid) { found.push(Number(entry)); break; }
      }
    } catch (error) { /* the process has gone */ }
  }
  return found;
}

function statusKiB(pid, field) {
  try {
    const match = fs.readFileSync(`/proc/${pid}/status`, "utf8").match(new RegExp("^" + field + ":\\s+(\\d+) kB", "m"));
    return match ? Number(match[1]) : 0;
  } catch (error) {
    return 0;
  }
}

// The page's memory over the big file, its results kept in the page: a browser of
// its own, the page loaded and idle, then the batch. Every 50 ms the anonymous resident memory (RssAnon:
// heaps, the WebAssembly memories, buffers; not the shared libraries) of each
// renderer process is read; the page's renderer (its worker runs there too) is
// the one that grew most, and its peak is the figure (the results' first
// 8 MiB, the workers' buffers, are among it). The browser process, which keeps the
// rest as blobs, and the page's JavaScript heap
// (Performance.getMetrics) are printed beside it.
async function memory(file) {
  const server = await chromium.launchServer({executablePath, args: launchArgs});
  const browserPid = server.process().pid;
  const browser = await chromium.connect(server.wsEndpoint());
  const page = await browser.newPage();
  await page.addInitScript(asBlobs);
  await page.goto(fileUrl(pageDir));
  await page.locator("html[data-ready=true]").waitFor();
  await page.waitForTimeout(500);
  const pids = renderers(browserPid);
  const idle = new Map(pids.map((pid) => [pid, statusKiB(pid, "RssAnon")]));
  const peak = new Map(idle);
  const browserIdle = statusKiB(browserPid, "RssAnon");
  let browserPeak = browserIdle;
  const sample = () => {
    for (const pid of pids) peak.set(pid, Math.max(peak.get(pid), statusKiB(pid, "RssAnon")));
    browserPeak = Math.max(browserPeak, statusKiB(browserPid, "RssAnon"));
  };
  const sampler = setInterval(sample, 50);
  let heapPeak = 0;
  const session = await page.context().newCDPSession(page);
  await session.send("Performance.enable");
  const heapSampler = setInterval(async () => {
    try {
      const {metrics} = await session.send("Performance.getMetrics");
      const heap = metrics.find((metric) => metric.name === "JSHeapUsedSize");
      if (heap) heapPeak = Math.max(heapPeak, heap.value);
    } catch (error) { /* closing */ }
  }, 200);
  await page.evaluate(() => {
    window.benchBatch = null;
    const status = document.querySelector('[data-control="BatchStatus"]');
    const observer = new MutationObserver(() => {
      if (document.querySelector('[data-control="BatchSave"]').disabled) return;
      observer.disconnect();
      window.benchBatch = {status: status.textContent};
    });
    observer.observe(status, {childList: true, characterData: true, subtree: true});
  });
  const start = Date.now();
  await page.locator('[data-control="BatchFile"]').setInputFiles(file);
  const handle = await page.waitForFunction(() => window.benchBatch, null, {timeout: 1200000, polling: 500});
  const status = (await handle.jsonValue()).status;
  const seconds = (Date.now() - start) / 1000;
  sample();
  clearInterval(sampler);
  clearInterval(heapSampler);
  let pagePid = pids[0];
  for (const pid of pids) {
    if (peak.get(pid) - idle.get(pid) > peak.get(pagePid) - idle.get(pagePid)) pagePid = pid;
  }
  await browser.close();
  await server.close();
  return {idle: idle.get(pagePid) * 1024, peak: peak.get(pagePid) * 1024, renderers: pids.length,
          heapPeak, seconds, status, browserIdle: browserIdle * 1024, browserPeak: browserPeak * 1024};
}

// The bytes native coolcalc writes for a file, counted as they come.
function nativeSize(file) {
  return new Promise((resolve, reject) => {
    const run = childProcess.spawn(coolcalc, ["--circuit", "water"], {stdio: [fs.openSync(file, "r"), "pipe", "inherit"]});
    let size = 0;
    run.stdout.on("data", (chunk) => { size += chunk.length; });
    run.on("error", reject);
    run.on("close", (status) => (status === 0 ? resolve(size) : reject(new Error("coolcalc failed on " + file))));
  });
}

// The processes of a browser launched here that are not renderers: the browser
// process itself and its utility processes (the storage service among them).
function browserSide(browserPid) {
  const found = [browserPid];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
      if (!cmdline.includes("--type=") || cmdline.includes("--type=renderer")) continue;
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      let pid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      for (let depth = 0; depth < 4 && pid > 1 && pid !== browserPid; depth++) {
        const parent = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
        pid = Number(parent.slice(parent.lastIndexOf(")") + 2).split(" ")[1]);
      }
      if (pid === browserPid) found.push(Number(entry));
    } catch (error) { /* the process has gone */ }
  }
  return found;
}

// The browser's memory over the big file while the batch writes its results into
// a file: a browser of its own with a profile on disk (a context of Playwright's
// own is off the record, where the origin's files are kept in the browser's
// memory), the page served over 127.0.0.1 (a page opened as a file has no file
// system of its origin), the file picker answered with a file of the origin's
// file system, so that the results go through the browser's own
// FileSystemWritableFileStream into a file on disk. Every 50 ms the resident
// memory (VmRSS) of the browser process and of its other processes (utility,
// GPU; not the renderers) is read: the browser process's peak above its idle is
// the figure.
async function memoryToFile(file, scratch) {
  const site = await staticServer(pageDir);
  const profile = fs.mkdtempSync(path.join(scratch, "profile-"));
  const context = await chromium.launchPersistentContext(profile, {executablePath, args: launchArgs});
  let browserPid = 0;
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, "utf8");
      if (cmdline.includes(profile) && !cmdline.includes("--type=")) browserPid = Number(entry);
    } catch (error) { /* the process has gone */ }
  }
  if (!browserPid) throw new Error("no browser process for the profile " + profile);
  const page = context.pages()[0] || await context.newPage();
  await page.addInitScript(() => {
    window.showSaveFilePicker = async () =>
      (await navigator.storage.getDirectory()).getFileHandle("results.csv", {create: true});
  });
  await page.goto(site.url);
  await page.locator("html[data-ready=true]").waitFor();
  await page.waitForTimeout(500);
  const others = browserSide(browserPid).filter((pid) => pid !== browserPid);
  const idle = statusKiB(browserPid, "VmRSS");
  let peak = idle;
  const othersIdle = others.reduce((sum, pid) => sum + statusKiB(pid, "VmRSS"), 0);
  let othersPeak = othersIdle;
  const sample = () => {
    peak = Math.max(peak, statusKiB(browserPid, "VmRSS"));
    othersPeak = Math.max(othersPeak, others.reduce((sum, pid) => sum + statusKiB(pid, "VmRSS"), 0));
  };
  const sampler = setInterval(sample, 50);
  await page.locator('[data-control="BatchFile"]').setInputFiles(file);
  const start = Date.now();
  await page.locator('[data-control="BatchSave"]').click();
  await page.locator(".batch[data-batch=ended]").waitFor({timeout: 1800000});
  const seconds = (Date.now() - start) / 1000;
  sample();
  clearInterval(sampler);
  const status = await page.locator('[data-control="BatchStatus"]').textContent();
  const size = await page.evaluate(async () =>
    (await (await (await navigator.storage.getDirectory()).getFileHandle("results.csv")).getFile()).size);
  await context.close();
  site.close();
  fs.rmSync(profile, {recursive: true, force: true});
  return {idle: idle * 1024, peak: peak * 1024, othersIdle: othersIdle * 1024, othersPeak: othersPeak * 1024,
          others: others.length, seconds, status, size};
}

// ---------------------------------------------------------------- the run

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "web-bench-"));
  const peerDir = path.join(scratch, "peer");
  const browser = await chromium.launch({executablePath, args: launchArgs});
  try {
    console.log(`Chromium ${browser.version()} (${executablePath}), page ${pageDir}; load ${os.loadavg().map((l) => l.toFixed(2)).join(" ")}`);
    // The peer's answers, from the real core.
    {
      const page = await browser.newPage();
      await page.goto(fileUrl(pageDir));
      await page.locator("html[data-ready=true]").waitFor();
      writePeer(peerDir, await recordAnswers(page));
      await page.close();
    }

    if (part("bytes")) {
      const bytes = await bytesLoaded(browser, pageDir);
      const peerBytes = await bytesLoaded(browser, peerDir);
      console.log(`\nBytes loaded: ${bytes.names.length} files (${bytes.names.join(", ")}), ` +
                  `${kib(bytes.raw)}, ${kib(bytes.gzip)} gzip -9; no WebAssembly: ${kib(peerBytes.gzip)} gzip`);
      if (bytes.elsewhere.length > 0) console.log("  requests to another origin: " + bytes.elsewhere.join(", "));
      const limit = 150 * 1000;
      summaryRow("page: everything it loads, gzip -9", kib(bytes.gzip),
                 "no WebAssembly: " + kib(peerBytes.gzip), (bytes.gzip / peerBytes.gzip).toFixed(2) + "x",
                 "<= 150 KB", verdict(bytes.gzip <= limit && bytes.elsewhere.length === 0,
                                      bytes.elsewhere.length ? "loads from another origin" : "over 150 KB"));

    }

    // Load, alternating in one tab, after one unmeasured load of each; between
    // the two of each round, the page in a tab of a phone's screen (390 x 844 at
    // twice the density: the page's one-column layout).
    if (part("load")) {
      const loadContext = await browser.newContext();
      await loadContext.addInitScript(watchFirstResults);
      const tab = await loadContext.newPage();
      const phoneContext = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 2});
      await phoneContext.addInitScript(watchFirstResults);
      const phone = await phoneContext.newPage();
      await loadOnce(tab, pageDir);
      await loadOnce(tab, peerDir);
      await loadOnce(phone, pageDir);
      const subjectLoads = [], peerLoads = [], readyLoads = [], loadRatios = [], phoneLoads = [], phoneRatios = [];
      const parsedLoads = [], peerParsed = [], peerReady = [];
      for (let i = 0; i < runs; i++) {
        const order = i % 2 === 0 ? [pageDir, "phone", peerDir] : [peerDir, "phone", pageDir];
        const got = {};
        for (const dir of order) got[dir] = dir === "phone" ? await loadOnce(phone, pageDir) : await loadOnce(tab, dir);
        subjectLoads.push(got[pageDir].painted);
        readyLoads.push(got[pageDir].ready);
        parsedLoads.push(got[pageDir].parsed);
        peerParsed.push(got[peerDir].parsed);
        peerReady.push(got[peerDir].ready);
        peerLoads.push(got[peerDir].painted);
        loadRatios.push(got[pageDir].painted / got[peerDir].painted);
        phoneLoads.push(got.phone.painted);
        phoneRatios.push(got.phone.painted / got[pageDir].painted);
      }
      await loadContext.close();
      await phoneContext.close();
      const loadS = median(subjectLoads), loadP = median(peerLoads), loadR = median(loadRatios);
      console.log(`\nNavigation to the first results painted, file://, in one tab, ${runs} of each alternating ` +
                  `(load ${os.loadavg().map((l) => l.toFixed(2)).join(" ")} at the end):`);
      console.log(`  page:             median ${ms(loadS)} (quartiles ${ms(quantile(subjectLoads, 0.25))}-${ms(quantile(subjectLoads, 0.75))}); parsed at ${ms(median(parsedLoads))}, results in the controls at ${ms(median(readyLoads))}`);
      console.log(`  no WebAssembly:   median ${ms(loadP)} (quartiles ${ms(quantile(peerLoads, 0.25))}-${ms(quantile(peerLoads, 0.75))}); parsed at ${ms(median(peerParsed))}, results in the controls at ${ms(median(peerReady))}`);
      console.log(`  page / peer of each pair: median ${loadR.toFixed(2)}x (quartiles ${quantile(loadRatios, 0.25).toFixed(2)}x-${quantile(loadRatios, 0.75).toFixed(2)}x)`);
      summaryRow(`page: navigation to first results painted (median of ${runs})`, ms(loadS),
                 "same markup, no WebAssembly: " + ms(loadP), loadR.toFixed(2) + "x", "<= 100 ms; <= 1.5x",
                 verdict(loadS <= 100 && loadR <= 1.5, loadS > 100 ? "over 100 ms" : "over 1.5x"));
      const phoneS = median(phoneLoads), phoneR = median(phoneRatios);
      console.log(`  the page at 390 x 844 (x2): median ${ms(phoneS)} (quartiles ${ms(quantile(phoneLoads, 0.25))}-${ms(quantile(phoneLoads, 0.75))}); / the page of the same round: median ${phoneR.toFixed(2)}x`);
      summaryRow(`page at 390 px: navigation to first results painted (median of ${runs})`, ms(phoneS),
                 "the page at 1280 px, same rounds: " + ms(loadS), phoneR.toFixed(2) + "x", "<= 1.5x",
                 verdict(phoneR <= 1.5, "over 1.5x"));

    }

    // A change, with Все группы shown and hidden, page and peer alternating, and
    // the bare page's.
    if (part("change")) {
      const perPage = 150;
      const bareDir = path.join(scratch, "bare");
      writeBarePage(bareDir);
      const times = {};
      const keep = (key, got) => {
        times[key] = times[key] || {recalculation: [], laidOut: []};
        times[key].recalculation.push(...got.recalculation);
        times[key].laidOut.push(...got.laidOut);
      };
      let wrong = 0, throttled = 0;
      for (let round = 0; round < 2; round++) {
        for (const shown of [true, false]) {
          const order = round % 2 === 0 ? ["page", "peer"] : ["peer", "page"];
          for (const who of order) {
            const got = await changes(browser, who === "page" ? pageDir : peerDir, perPage, shown);
            keep(who + " " + (shown ? "shown" : "hidden"), got);
            wrong += got.wrong;
            throttled += got.throttled;
          }
        }
        keep("bare", await changes(browser, bareDir, perPage, false, true));
      }
      const change = (key, what) => median(times[key][what]);
      console.log(`\nA change (Up on SpinEdit3), ${2 * perPage} of each, cross-origin isolated over 127.0.0.1 (a 5 us clock):`);
      console.log("  the recalculation: the key's handling (the core, the outputs, the link, Все группы);");
      console.log("  with layout: the same and then the style and layout it causes");
      for (const part of ["shown", "hidden"]) {
        for (const what of ["recalculation", "laidOut"]) {
          const values = times["page " + part][what];
          console.log(`  Все группы ${part}, ${what === "laidOut" ? "with layout      " : "the recalculation"}: page median ${us(median(values))} ` +
                      `(90th percentile ${us(quantile(values, 0.9))}), no WebAssembly ${us(change("peer " + part, what))}`);
        }
      }
      const bare = change("bare", "laidOut");
      console.log(`  a page of one text, that text rewritten, with layout: median ${us(bare)} ` +
                  `(90th percentile ${us(quantile(times.bare.laidOut, 0.9))})`);
      if (wrong > 0) console.log(`  ${wrong} changes did not show the next group, or left the link as it was`);
      console.log("  (the address follows the link at most every 100 ms, in a task of its own: not in these figures)");
      if (throttled > 0) console.log(`  the browser throttled history.replaceState ${throttled} times`);
      for (const part of ["shown", "hidden"]) {
        const page = change("page " + part, "recalculation"), peer = change("peer " + part, "recalculation");
        summaryRow(`page: a recalculation after a change (spin Up), Все группы ${part}`, us(page),
                   "no WebAssembly: " + us(peer), (page / peer).toFixed(2) + "x", "<= 1 ms",
                   verdict(page <= 1 && wrong === 0, wrong ? "a change went wrong" : "over 1 ms"));
      }
      for (const part of ["shown", "hidden"]) {
        const page = change("page " + part, "laidOut");
        summaryRow(`page: the same with the style and layout it causes, Все группы ${part}`, us(page),
                   "one text rewritten in a bare page: " + us(bare), (page / bare).toFixed(2) + "x", "-",
                   "for information: the browser's style and layout");
      }
    }

    // A 1 M-character input, page and desktop alternating, three rounds.
    if (part("long")) {
      const program = process.env.BENCH_HUGE_INPUT ||
                      path.join(path.dirname(coolcalc), "..", "..", "bench", "bench_huge_input");
      const chars = 1000000;
      for (const [kind, what] of [["digits", "digits into the power (the reader's box)"],
                                  ["blanks", "12,5 and blanks into the drop (results)"]]) {
        const title = `page: a 1 M-character input calculated, ${what}`;
        if (!fs.existsSync(program)) {
          summaryRow(title, "-", "-", "-", "<= 1.5x the desktop's", "not run: no " + program);
          continue;
        }
        const pageTimes = [], desktopTimes = [], renderTimes = [], coreTimes = [], firstTimes = [], laterTimes = [];
        let wrong = 0;
        const each = Math.max(3, Math.round(runs / 3));
        for (let round = 0; round < 3; round++) {
          const got = await longInput(browser, pageDir, kind, chars, each);
          pageTimes.push(...got.times);
          renderTimes.push(...got.rendered);
          coreTimes.push(...got.cores);
          firstTimes.push(got.times[0]);
          laterTimes.push(...got.times.slice(1));
          wrong += got.wrong;
          desktopTimes.push(...desktopLongInput(program, kind, chars, each));
        }
        const p = median(pageTimes), d = median(desktopTimes), ratio = p / d;
        console.log(`\nA 1 M-character input, ${what}, "Расчет" clicked, ${pageTimes.length} of each in three rounds:`);
        console.log(`  page (the click handled, then style and layout): median ${ms(p)} ` +
                    `(quartiles ${ms(quantile(pageTimes, 0.25))}-${ms(quantile(pageTimes, 0.75))})`);
        console.log(`  desktop (bench_huge_input --one-text: read, recalculated, box opened and answered): ` +
                    `median ${ms(d)} (quartiles ${ms(quantile(desktopTimes, 0.25))}-${ms(quantile(desktopTimes, 0.75))})`);
        console.log(`  for information, the page's next frame rendered (style, layout of what is in sight, paint): ` +
                    `median ${ms(median(renderTimes))}`);
        console.log(`  for information, of the click: the core's call (the texts into its heap, read, the answer ` +
                    `read) median ${ms(median(coreTimes))}, the rest (outputs, link, box, style, layout) median ` +
                    `${ms(median(pageTimes.map((t, i) => t - coreTimes[i])))}; the first click of each page ` +
                    `(its memory and code still cold) median ${ms(median(firstTimes))}, the later ones ` +
                    `${ms(median(laterTimes))}`);
        if (wrong > 0) console.log(`  ${wrong} clicks did not end as the text should (the box, or none)`);
        summaryRow(title + ` (median of ${pageTimes.length})`, ms(p), "desktop window, same text: " + ms(d),
                   ratio.toFixed(2) + "x", "<= 1.5x the desktop's",
                   verdict(ratio <= 1.5 && wrong === 0, wrong ? "a click went wrong" : "over 1.5x"));
      }
    }

    // The batch beside native coolcalc, alternating, after one unmeasured run of each
    // (whose outputs are compared byte for byte).
    if (part("batch")) {
      const rows = rowsOf(objects1m);
      const batchRuns = Math.max(3, Math.round(runs / 4));
      // A browser of its own on the batch's processors: Chromium started through taskset.
      let batchBrowser = browser;
      if (pinned) {
        const launcher = path.join(scratch, "chromium-pinned");
        fs.writeFileSync(launcher, `#!/bin/sh\nexec taskset -c ${batchCpus} "${executablePath}" "$@"\n`,
                         {mode: 0o755});
        batchBrowser = await chromium.launch({executablePath: launcher, args: launchArgs});
      }
      const first = await batchOnce(batchBrowser, pageDir, objects1m, true);
      const native = nativeDigest(objects1m);
      const same = first.size === native.size && first.sha256 === native.sha256;
      const pageTimes = [], nativeTimes = [], batchRatios = [];
      for (let i = 0; i < batchRuns; i++) {
        let p, n;
        if (i % 2 === 0) {
          p = (await batchOnce(batchBrowser, pageDir, objects1m, false)).seconds;
          n = nativeOnce(objects1m);
        } else {
          n = nativeOnce(objects1m);
          p = (await batchOnce(batchBrowser, pageDir, objects1m, false)).seconds;
        }
        pageTimes.push(p);
        nativeTimes.push(n);
        batchRatios.push(n / p);
      }
      if (batchBrowser !== browser) await batchBrowser.close();
      const pageRate = rows / median(pageTimes), nativeRate = rows / median(nativeTimes);
      const batchR = median(batchRatios);
      const where = pinned ? `, both on processors ${batchCpus}` : "";
      console.log(`\nThe CSV batch over ${rows} rows (${mib(fs.statSync(objects1m).size)}), wall time from the file's choice to "done", ${batchRuns} of each alternating${where}:`);
      console.log(`  page:            ${pageTimes.map((t) => t.toFixed(2)).join(" ")} s; median ${Math.round(pageRate)} rows/s`);
      console.log(`  native coolcalc: ${nativeTimes.map((t) => t.toFixed(2)).join(" ")} s; median ${Math.round(nativeRate)} rows/s`);
      console.log(`  page / native rows/s of each pair: median ${batchR.toFixed(2)}x`);
      console.log(`  the page's CSV ${same ? "is" : "is NOT"} byte-identical to coolcalc's (${first.size} and ${native.size} bytes)`);
      summaryRow(`page: CSV batch, ${rows} rows (wall, median of ${batchRuns}${pinned ? ", processors " + batchCpus : ""})`, Math.round(pageRate) + " rows/s",
                 "native coolcalc: " + Math.round(nativeRate) + " rows/s", batchR.toFixed(2) + "x",
                 ">= 0.5x rows/s", verdict(batchR >= 0.5 && same, same ? "below 0.5x" : "output differs from coolcalc's"));

      // The same list streamed into a file, as Chromium's users run it (the row
      // above keeps the results in the page, as browsers without a save picker do).
      const launcher = pinned ? path.join(scratch, "chromium-pinned") : executablePath;
      const site = await staticServer(pageDir);
      try {
        const firstStream = await streamOnce(launcher, site.url, objects1m, scratch, true);
        const streamSame = firstStream.size === native.size && firstStream.sha256 === native.sha256;
        const streamTimes = [], streamNative = [], streamRatios = [];
        for (let i = 0; i < batchRuns; i++) {
          let p, n;
          if (i % 2 === 0) {
            p = (await streamOnce(launcher, site.url, objects1m, scratch, false)).seconds;
            n = nativeOnce(objects1m);
          } else {
            n = nativeOnce(objects1m);
            p = (await streamOnce(launcher, site.url, objects1m, scratch, false)).seconds;
          }
          streamTimes.push(p);
          streamNative.push(n);
          streamRatios.push(n / p);
        }
        const streamRate = rows / median(streamTimes), streamNativeRate = rows / median(streamNative);
        const streamR = median(streamRatios);
        console.log(`\nThe same list streamed into a file (the save picker's file), from "Сохранить CSV" to "done", ${batchRuns} of each alternating${where}:`);
        console.log(`  page:            ${streamTimes.map((t) => t.toFixed(2)).join(" ")} s; median ${Math.round(streamRate)} rows/s`);
        console.log(`  native coolcalc: ${streamNative.map((t) => t.toFixed(2)).join(" ")} s; median ${Math.round(streamNativeRate)} rows/s`);
        console.log(`  page / native rows/s of each pair: median ${streamR.toFixed(2)}x`);
        console.log(`  the file ${streamSame ? "is" : "is NOT"} byte-identical to coolcalc's output (${firstStream.size} and ${native.size} bytes)`);
        summaryRow(`  the same streamed into a file (Chromium's path), for information, ${rows} rows (wall, median of ${batchRuns}${pinned ? ", processors " + batchCpus : ""})`,
                   Math.round(streamRate) + " rows/s", "native coolcalc: " + Math.round(streamNativeRate) + " rows/s",
                   streamR.toFixed(2) + "x", "-",
                   streamSame ? "for information" : "NOT met: output differs from coolcalc's");
      } finally {
        site.close();
      }
    }
  } finally {
    await browser.close();
  }

  // Memory over the big file, in a browser of its own.
  if (part("memory")) {
    const big = await memory(objectsBig);
    const bigSize = mib(fs.statSync(objectsBig).size);
    console.log(`\nPage memory over ${bigSize} (${big.seconds.toFixed(1)} s; "${big.status}"):`);
    console.log(`  the page's renderer (of ${big.renderers}), anonymous resident memory: ${mib(big.idle)} idle, peak ${mib(big.peak)} over the batch`);
    console.log(`  the page's JavaScript heap at most ${mib(big.heapPeak)} (Performance.getMetrics, every 200 ms)`);
    console.log(`  browser process (it keeps the results beyond the first 8 MiB as blobs): ${mib(big.browserIdle)} idle, peak ${mib(big.browserPeak)}`);
    summaryRow(`page: memory over a ${bigSize} CSV (renderer's peak RssAnon)`, mib(big.peak),
               "page idle: " + mib(big.idle), "+" + mib(big.peak - big.idle), "< 100 MB",
               verdict(big.peak < 100 * 1000 * 1000, "100 MB or more"));
  }

  // The same file, its results written into a file as they come.
  if (part("stream")) {
    const bigSize = mib(fs.statSync(objectsBig).size);
    const toFile = await memoryToFile(objectsBig, scratch);
    const expected = await nativeSize(objectsBig);
    const same = toFile.size === expected;
    const above = toFile.peak - toFile.idle;
    console.log(`\nBrowser memory over ${bigSize}, the results written into a file as they come (${toFile.seconds.toFixed(1)} s; "${toFile.status}"):`);
    console.log(`  browser process, resident memory: ${mib(toFile.idle)} idle, peak ${mib(toFile.peak)} (+${mib(above)})`);
    console.log(`  its ${toFile.others} other processes (utility, GPU), together: ${mib(toFile.othersIdle)} idle, peak ${mib(toFile.othersPeak)}`);
    console.log(`  the file written: ${toFile.size} bytes; native coolcalc writes ${expected} (${same ? "the same" : "NOT the same"})`);
    summaryRow(`page: batch's browser-process memory over the ${bigSize} CSV, streaming to a file (peak VmRSS)`,
               mib(toFile.peak), "browser idle: " + mib(toFile.idle), "+" + mib(above), "<= 100 MiB above idle",
               verdict(above <= 100 * 1048576 && same, same ? "more than 100 MiB above idle" : "the file is not coolcalc's size"));
  }
  fs.rmSync(scratch, {recursive: true, force: true});
})().catch((error) => {
  console.error("web_bench: " + (error && error.stack || error));
  process.exit(1);
});
