// The CSV batch against native coolcalc: the same file and options give the
// very same bytes, written into the file the user chose (where the browser can)
// or kept until saved; a bad line gives coolcalc's message in Russian, and the
// rows before it; a failure is never reported as done.
"use strict";
const fs = require("fs");
const {spawnSync} = require("child_process");
const crypto = require("crypto");
const {test, expect, openPage, control, form} = require("./fixtures");

// Objects with faults among them, quoted fields, every group and "all"; enough
// of them to cross the reader's and writer's 256 KiB blocks.
function objects(count, delimiter, lineEnd) {
  const d = delimiter;
  const lines = [`name${d}power${d}drop${d}group`];
  const drops = ["10", "0", "12,5", "12.5", "-3", "1e3", "1 000", "0.000000000000000000001"];
  const powers = ["1000", "0", "-1000", "1" + "0".repeat(309), "750,25", "abc", "3.14.15"];
  const groups = ["1", "2", "3", "4", "5", "6", "all"];
  for (let i = 0; i < count; i++) {
    const name = i % 5 === 0 ? `"object ${d} ""${i}"""` : `object ${i}`;
    const quote = (text) => (text.includes(d) ? `"${text}"` : text);
    lines.push([name, quote(powers[i % powers.length]), quote(drops[(i >> 1) % drops.length]),
                groups[(i >> 2) % groups.length]].join(d));
  }
  return lines.join(lineEnd) + lineEnd;
}

function coolcalc(args, file) {
  const run = spawnSync(process.env.COOLCALC, args, {input: fs.readFileSync(file),
                                                     maxBuffer: 1 << 30});
  return {status: run.status, stdout: run.stdout, stderr: run.stderr.toString("utf8").trim()};
}

// The two ways the results go. "file": the browser's file picker answered by the
// test with a file of the origin's own file system, written through the
// browser's real FileSystemWritableFileStream (over http; a page opened as a
// file has no such file system, and gets a writable of the test's that keeps
// the bytes). "memory": a browser without the picker; the results are kept (as
// buffers, then as blobs) and saved as a download.
async function intoFile(page, failWrites = false) {
  await page.addInitScript((failWrites) => {
    window.savedFile = async () => null;
    window.showSaveFilePicker = async function (options) {
      window.pickerAsked = options.suggestedName;
      if (!failWrites) {
        try {
          const handle = await (await navigator.storage.getDirectory())
              .getFileHandle("results.csv", {create: true});
          window.savedFile = () => handle.getFile();
          return handle;
        } catch (error) { /* opened as a file */ }
      }
      let committed = null;
      window.savedFile = async () => committed;
      return {
        name: "results.csv",
        createWritable: async () => {
          let parts = [];
          return {
            write: async (chunk) => {
              if (failWrites) throw new DOMException("There is not enough space on the disk.", "QuotaExceededError");
              parts.push(chunk.slice());
            },
            truncate: async () => { parts = []; },
            close: async () => { committed = new Blob(parts); },
            abort: async () => { parts = []; },
          };
        },
      };
    };
  }, failWrites);
}

async function inMemory(page) {
  await page.addInitScript(() => {
    delete Window.prototype.showSaveFilePicker;
    delete window.showSaveFilePicker;
  });
}

// Kept in memory, the results beyond the first `bytes` go as blobs (the page
// keeps tens of MiB as buffers, more than most tests' results).
async function keepAsBuffers(page, bytes) {
  await page.evaluate((bytes) => { CoolingPage.Batch.KEPT_BYTES = bytes; }, bytes);
}

const MODES = {file: intoFile, memory: inMemory};

const ended = (page) => page.locator(".batch[data-batch=ended]").waitFor({timeout: 120000});

// Chooses the file and, into a file, presses Save for it; waits for the end.
async function runBatch(page, file, comma, mode) {
  const batch = page.locator(".batch");
  if (comma) await control(batch, "BatchDecimalComma").check();
  await control(batch, "BatchFile").setInputFiles(file);
  if (mode === "file") {
    await expect(page.locator(".batch")).toHaveAttribute("data-batch", "waiting");
    await control(batch, "BatchSave").click();
  }
  await ended(page);
  return batch;
}

// What the batch wrote into the file, or saved as a download.
async function saved(page, batch, mode) {
  if (mode === "file") {
    const base64 = await page.evaluate(async () => {
      const file = await window.savedFile();
      if (!file) return null;
      const bytes = new Uint8Array(await file.arrayBuffer());
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    });
    return base64 === null ? null : Buffer.from(base64, "base64");
  }
  const download = page.waitForEvent("download");
  await control(batch, "BatchSave").click();
  return fs.readFileSync(await (await download).path());
}

const DONE = {file: "Готово: результаты записаны в файл «results.csv».",
              memory: "Готово: результаты можно сохранить."};
const KEPT = {file: "Строки до этого места записаны в файл «results.csv».",
              memory: "Строки до этого места сохранены."};

const RUNS = [
  {name: "water, commas", circuit: "water", delimiter: ",", comma: false, lineEnd: "\n"},
  {name: "second, decimal comma, CRLF", circuit: "second", delimiter: ";", comma: true,
   lineEnd: "\r\n"},
];

for (const mode of Object.keys(MODES)) {
  for (const r of RUNS) {
    test(`into ${mode}, ${r.name}: byte for byte what coolcalc writes @both`, async ({page}, info) => {
      const file = info.outputPath("objects.csv");
      fs.writeFileSync(file, objects(12000, r.delimiter, r.lineEnd));
      const args = ["--circuit", r.circuit, ...(r.comma ? ["--decimal-comma"] : [])];
      const native = coolcalc(args, file);
      expect(native.status).toBe(0);

      await MODES[mode](page);
      await openPage(page, `#circuit=${r.circuit}`);
      const batch = await runBatch(page, file, r.comma, mode);
      await expect(control(batch, "BatchStatus")).toHaveText(DONE[mode]);
      const bytes = await saved(page, batch, mode);
      expect(bytes.length).toBe(native.stdout.length);
      expect(bytes.equals(native.stdout)).toBe(true);
      if (mode === "file") expect(await page.evaluate(() => window.pickerAsked)).toBe("objects.results.csv");
    });
  }

  test(`into ${mode}, a bad line: coolcalc's message in Russian with its line and column, the rows before it kept`, async ({page}, info) => {
    const file = info.outputPath("bad.csv");
    fs.writeFileSync(file, objects(300, ",", "\n") + "last,1000,10,7\nnever,1000,10,1\n");
    const native = coolcalc(["--circuit", "water"], file);
    expect(native.status).toBe(2);
    expect(native.stderr).toBe("coolcalc: line 302, column 4: group must be 1 to 6 or all");

    await MODES[mode](page);
    await openPage(page);
    const batch = await runBatch(page, file, false, mode);
    await expect(control(batch, "BatchStatus"))
        .toHaveText("Строка 302, столбец 4: группа должна быть от 1 до 6 или all\n" + KEPT[mode]);
    await expect(control(batch, "BatchStatus")).toHaveClass(/error/);
    const bytes = await saved(page, batch, mode);
    expect(bytes.equals(native.stdout)).toBe(true);
  });
}

// Every way a list stops, as the page says it: the Russian of batch/messages.h
// (its C++ test checks the same cases against coolcalc's English).
const MESSAGES = [
  {text: "power,drop,group\n1000,10,1\n1000,10,7\n", shown: "Строка 3, столбец 3: группа должна быть от 1 до 6 или all", rows: true},
  {text: "power,drop,group,power\n", shown: "Строка 1, столбец 4: второй столбец «power»"},
  {text: "power,group\n", shown: "Строка 1: в заголовке нет столбца «drop»"},
  {text: "\na,b\n", shown: "Строка 2: в заголовке нет столбцов power, drop и group, разделенных «,», «;» или табуляцией"},
  {text: "power,drop,group\n1000,10\n", shown: "Строка 2, столбец 3: полей меньше, чем в заголовке: 2 вместо 3"},
  {text: "power,drop,group\n1000,10,1,x\n", shown: "Строка 2, столбец 4: полей больше, чем в заголовке (3)"},
  {text: "power,drop,group\r1000", shown: "Строка 1, столбец 3: возврат каретки без перевода строки"},
  {text: "power,drop,group\n10\"00,10,1\n", shown: "Строка 2, столбец 1: кавычка внутри поля, которое не начинается с кавычки"},
  {text: "power,drop,group\n1000,10,\"1\n\n", shown: "Строка 2, столбец 3: поле в кавычках не закрыто до конца файла"},
  {text: "power,drop,group\n\"1000\"x,10,1\n", shown: "Строка 2, столбец 1: текст после закрывающей кавычки"},
];

test("every way a list stops, in Russian; the page's own button opens the chooser", async ({page}, info) => {
  await inMemory(page);
  await openPage(page);
  const batch = page.locator(".batch");
  await expect(control(batch, "BatchChoose")).toHaveText("Выбрать файл…");
  await expect(control(batch, "BatchFile")).toBeHidden();
  for (const [i, m] of MESSAGES.entries()) {
    const file = info.outputPath(`bad-${i}.csv`);
    fs.writeFileSync(file, m.text);
    expect(coolcalc(["--circuit", "water"], file).status).toBe(2);
    const chooser = page.waitForEvent("filechooser");
    await control(batch, "BatchChoose").click();
    await (await chooser).setFiles(file);
    await ended(page);
    await expect(control(batch, "BatchStatus"))
        .toHaveText(m.shown + (m.rows ? "\n" + KEPT.memory : ""));
    await expect(control(batch, "BatchFileName")).toHaveText(`bad-${i}.csv`);
  }
});

// A few MiB are worked in pieces side by side (four workers, whatever the
// machine's processors); the pieces' results must still be coolcalc's.
async function inFourPieces(page) {
  await page.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, "hardwareConcurrency", {get: () => 4});
  });
}

// Every object's name runs over several lines inside quotes, so that most line
// feeds are inside a quoted field and the cuts between pieces fall inside one.
function quotedLines(count) {
  const lines = ["name,power,drop,group"];
  for (let i = 0; i < count; i++) {
    lines.push(`"object ${i}\nhall ${i % 7}\n""north""\nrow\n${i}",${1000 + (i % 900)},${1 + (i % 40)},${1 + (i % 6)}`);
  }
  return lines.join("\n") + "\n";
}

// Files of a few MiB worked in pieces, each beside coolcalc's output, both ways.
const PIECES = [
  // Most cuts fall inside a quoted field.
  {name: "cut inside quoted fields", text: () => quotedLines(90000), size: 4 << 20},
  // The worker reads ahead less than this record holds.
  {name: "a record longer than the bytes read ahead", size: 3 << 20,
   text: () => `name,power,drop,group\nfirst,1000,10,1\n"${"a long name, \"\"quoted\"\"\n".repeat(150000)}",750,12,all\n` +
               objects(2000, ",", "\n").split("\n").slice(1).join("\n")},
];

for (const mode of Object.keys(MODES)) {
  for (const c of PIECES) {
    test(`into ${mode}, a file in pieces side by side, ${c.name}: byte for byte what coolcalc writes`, async ({page}, info) => {
      const file = info.outputPath("pieces.csv");
      fs.writeFileSync(file, c.text());
      expect(fs.statSync(file).size).toBeGreaterThan(c.size);
      const native = coolcalc(["--circuit", "water"], file);
      expect(native.status).toBe(0);

      await MODES[mode](page);
      await inFourPieces(page);
      await openPage(page);
      if (mode === "memory") await keepAsBuffers(page, 4 << 20);  // a buffer a worker, then blobs
      const batch = await runBatch(page, file, false, mode);
      await expect(control(batch, "BatchStatus")).toHaveText(DONE[mode]);
      const bytes = await saved(page, batch, mode);
      expect(bytes.equals(native.stdout)).toBe(true);
    });
  }

  test(`into ${mode}, a file in pieces side by side with a bad line near its end: coolcalc's line, the rows before it kept`, async ({page}, info) => {
    const file = info.outputPath("late.csv");
    const rows = objects(120000, ";", "\r\n");
    fs.writeFileSync(file, Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]),
                                          Buffer.from(rows + "late;1000;10;\r\nnever;1000;10;1\r\n")]));
    expect(fs.statSync(file).size).toBeGreaterThan(4 << 20);
    const native = coolcalc(["--circuit", "second", "--decimal-comma"], file);
    expect(native.status).toBe(2);
    expect(native.stderr).toBe("coolcalc: line 120002, column 4: group must be 1 to 6 or all");

    await MODES[mode](page);
    await inFourPieces(page);
    await openPage(page, "#circuit=second");
    if (mode === "memory") await keepAsBuffers(page, 4 << 20);
    const batch = await runBatch(page, file, true, mode);
    await expect(control(batch, "BatchStatus"))
        .toHaveText("Строка 120002, столбец 4: группа должна быть от 1 до 6 или all\n" + KEPT[mode]);
    const bytes = await saved(page, batch, mode);
    expect(bytes.equals(native.stdout)).toBe(true);
  });
}

// Into a file, many more pieces than workers, of which only a few are held ahead
// of the one being written: a file of tens of MiB, compared by its digest.
test("into a file, a list of tens of MiB: the pieces written in order are coolcalc's bytes @both", async ({page}, info) => {
  const file = info.outputPath("long.csv");
  const block = objects(20000, ",", "\n").split("\n").slice(1).join("\n");
  fs.writeFileSync(file, "name,power,drop,group\n" + block.repeat(30));
  expect(fs.statSync(file).size).toBeGreaterThan(20 << 20);
  const native = coolcalc(["--circuit", "water"], file);
  expect(native.status).toBe(0);

  await intoFile(page);
  await inFourPieces(page);
  await openPage(page);
  const batch = await runBatch(page, file, false, "file");
  await expect(control(batch, "BatchStatus")).toHaveText(DONE.file);
  const digest = await page.evaluate(async () => {
    const file = await window.savedFile();
    const hash = await crypto.subtle.digest("SHA-256", await file.arrayBuffer());
    return {size: file.size, sha256: Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("")};
  });
  expect(digest).toEqual({size: native.stdout.length,
                          sha256: crypto.createHash("sha256").update(native.stdout).digest("hex")});
});

// A failure is never said to be done.
test("into memory, a piece the browser could not keep: said so, nothing to save", async ({page}, info) => {
  const file = info.outputPath("objects.csv");
  fs.writeFileSync(file, objects(40000, ",", "\n"));
  await inMemory(page);
  // The results' blobs (after the buffers kept) read as the browser's lost ones
  // do (the page reads the last byte of each).
  await page.addInitScript(() => {
    const read = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function () {
      if (this.size === 1) return Promise.reject(new DOMException("The blob could not be read.", "NotReadableError"));
      return read.call(this);
    };
  });
  await openPage(page);
  await keepAsBuffers(page, 1 << 20);
  const batch = await runBatch(page, file, false, "memory");
  await expect(control(batch, "BatchStatus"))
      .toHaveText("Результаты не поместились в память браузера: сохраните в файл или разбейте список.");
  await expect(control(batch, "BatchStatus")).toHaveClass(/error/);
  await expect(control(batch, "BatchSave")).toBeDisabled();
});

test("into a file that cannot be written: said so, not done", async ({page}, info) => {
  const file = info.outputPath("objects.csv");
  fs.writeFileSync(file, objects(3000, ",", "\n"));
  await intoFile(page, true);
  await openPage(page);
  const batch = await runBatch(page, file, false, "file");
  await expect(control(batch, "BatchStatus")).toHaveText(
      "Результаты не удалось записать в файл «results.csv»: There is not enough space on the disk.");
  await expect(control(batch, "BatchStatus")).toHaveClass(/error/);
  expect(await saved(page, batch, "file")).toBe(null);
});

// Results belong to one file, one circuit and one decimal comma.
test("into memory, a change of circuit or decimal comma works the list again; the same file chosen again runs again", async ({page}, info) => {
  const file = info.outputPath("objects.csv");
  fs.writeFileSync(file, objects(3000, ",", "\n"));
  await inMemory(page);
  await openPage(page);
  const batch = page.locator(".batch");
  await control(batch, "BatchFile").setInputFiles(file);
  await ended(page);
  await page.locator("#tab-second").click();
  await control(batch, "BatchDecimalComma").check();
  await ended(page);
  await expect(control(batch, "BatchStatus")).toHaveText(DONE.memory);
  const second = coolcalc(["--circuit", "second", "--decimal-comma"], file);
  expect((await saved(page, batch, "memory")).equals(second.stdout)).toBe(true);

  // The same file again, now with a bad line: it is read again (the chooser is
  // left empty after each choice, so that the browser reports the same file again).
  expect(await control(batch, "BatchFile").inputValue()).toBe("");
  fs.appendFileSync(file, "bad,1000,10,9\n");
  await control(batch, "BatchFile").setInputFiles(file);
  await ended(page);
  await expect(control(batch, "BatchStatus")).toContainText("Строка 3002, столбец 4: ");
});

test("into a file, a change of circuit or decimal comma says the results are the old ones and runs again on Save", async ({page}, info) => {
  const file = info.outputPath("objects.csv");
  fs.writeFileSync(file, objects(3000, ",", "\n"));
  await intoFile(page);
  await openPage(page);
  const batch = await runBatch(page, file, false, "file");
  await expect(control(batch, "BatchStatus")).toHaveText(DONE.file);
  await page.locator("#tab-second").click();
  await expect(control(batch, "BatchStatus")).toHaveText(
      "Настройки изменились: в файле результаты для прежних. Нажмите «Сохранить CSV», чтобы рассчитать список заново.");
  await control(batch, "BatchDecimalComma").check();
  await control(batch, "BatchSave").click();
  await ended(page);
  await expect(control(batch, "BatchStatus")).toHaveText(DONE.file);
  const second = coolcalc(["--circuit", "second", "--decimal-comma"], file);
  expect((await saved(page, batch, "file")).equals(second.stdout)).toBe(true);
});

test("a dropped file is the one named and worked", async ({page}, info) => {
  await inMemory(page);
  await openPage(page);
  const batch = page.locator(".batch");
  const file = info.outputPath("chosen.csv");
  fs.writeFileSync(file, "power,drop,group\n1000,10,1\n");
  await control(batch, "BatchFile").setInputFiles(file);
  await ended(page);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(["power,drop,group\n1000,10,1\n1000,10,2\n"], "dropped.csv", {type: "text/csv"}));
    document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: data, bubbles: true, cancelable: true}));
  });
  await expect(control(batch, "BatchFileName")).toHaveText("dropped.csv");
  await ended(page);
  await expect(control(batch, "BatchSummary")).toHaveText(
      "Прочитано строк: 2; рассчитано строк: 2; с ошибкой расчета: 0.");
});

// What a batch worked: the rows read, the rows written, those with a fault and
// the line of the first; a file with no rows says so.
const SUMMARIES = [
  {name: "faults among the rows", text: "power,drop,group\n1000,10,1\n1000,0,all\n1000,10,2\nabc,10,3\n",
   status: DONE.memory,
   summary: "Прочитано строк: 4; рассчитано строк: 9; с ошибкой расчета: 7, первая — в строке 3."},
  {name: "an empty file", text: "", status: "В файле «list.csv» нет ни одной строки с объектами.", summary: ""},
  {name: "a header alone", text: "power,drop,group\r\n", status: "В файле «list.csv» нет ни одной строки с объектами.", summary: ""},
  {name: "a bad line after rows", text: "power,drop,group\n1000,0,1\n1000,10,x\n",
   status: "Строка 3, столбец 3: группа должна быть от 1 до 6 или all\n" + KEPT.memory,
   summary: "Прочитано строк: 1; рассчитано строк: 1; с ошибкой расчета: 1, первая — в строке 2."},
];

test("the summary of a batch: rows read, calculated, faulted and the first faulted line", async ({page}, info) => {
  await inMemory(page);
  await openPage(page);
  const batch = page.locator(".batch");
  for (const s of SUMMARIES) {
    const file = info.outputPath("list.csv");
    fs.writeFileSync(file, s.text);
    await control(batch, "BatchFile").setInputFiles(file);
    await ended(page);
    await expect(control(batch, "BatchStatus"), s.name).toHaveText(s.status);
    await expect(control(batch, "BatchSummary"), s.name).toHaveText(s.summary);
  }
});

// The first faulted object deep in a later piece, worked before its first line
// was known: its line is still the file's.
test("in pieces side by side, the first faulted line is the file's", async ({page}, info) => {
  const file = info.outputPath("late-fault.csv");
  const good = "obj,1000,10,1\n".repeat(400000);
  fs.writeFileSync(file, "name,power,drop,group\n" + good + "zero,1000,0,2\n" + "obj,1000,10,3\n".repeat(1000));
  await inMemory(page);
  await inFourPieces(page);
  await openPage(page);
  await runBatch(page, file, false, "memory");
  await expect(control(page.locator(".batch"), "BatchSummary")).toHaveText(
      "Прочитано строк: 401001; рассчитано строк: 401001; с ошибкой расчета: 1, первая — в строке 400002.");
});

for (const mode of Object.keys(MODES)) {
  test(`into ${mode}, Cancel stops the batch, and the page answers while it runs`, async ({page}, info) => {
    const file = info.outputPath("large.csv");
    const block = objects(20000, ",", "\n").split("\n").slice(1).join("\n");
    const out = fs.openSync(file, "w");
    fs.writeSync(out, "name,power,drop,group\n");
    for (let i = 0; i < 100; i++) fs.writeSync(out, block);
    fs.closeSync(out);

    await MODES[mode](page);
    await openPage(page);
    const batch = page.locator(".batch");
    await control(batch, "BatchFile").setInputFiles(file);
    if (mode === "file") await control(batch, "BatchSave").click();
    await expect(control(batch, "BatchCancel")).toBeEnabled();
    // The calculator works while the batch runs.
    const calculator = form(page, "BrinForm");
    await control(calculator, "SpinEdit3").press("ArrowUp");
    await expect(control(calculator, "Label3")).toHaveText("80 % Группа № 2");
    await expect.poll(() => control(batch, "BatchProgress").evaluate((p) => p.value)).toBeGreaterThan(0);
    await control(batch, "BatchCancel").click();
    await expect(control(batch, "BatchStatus")).toHaveText("Отменено.");
    if (mode === "memory") {
      await expect(control(batch, "BatchSave")).toBeDisabled();
    } else {
      // The file chosen is left as it was: nothing written.
      expect(await page.evaluate(async () => { const file = await window.savedFile(); return file ? file.size : 0; })).toBe(0);
    }
  });

  test(`into ${mode}, a file that cannot be read part way: coolcalc's message, the rows before it kept`, async ({page}, info) => {
    const file = info.outputPath("unreadable.csv");
    const block = objects(20000, ",", "\n").split("\n").slice(1).join("\n");
    fs.writeFileSync(file, "name,power,drop,group\n" + block.repeat(3));  // several reads
    const native = coolcalc(["--circuit", "water"], file);
    // A worker's reads of the file fail after the first, as when the file
    // changes or goes away while the batch runs.
    await page.addInitScript(() => {
      const make = URL.createObjectURL;
      const failing = "(" + function () {
        let reads = 0;
        const fail = () => new DOMException("The file changed.", "NotReadableError");
        const read = ReadableStreamBYOBReader.prototype.read;
        ReadableStreamBYOBReader.prototype.read = function (view) {
          const reading = read.call(this, view);  // the stream takes the view's buffer either way
          if (++reads === 1) return reading;
          reading.catch(() => {});
          return Promise.reject(fail());
        };
        for (const name of ["readAsArrayBuffer", "readAsBinaryString"]) {
          const readNow = FileReaderSync.prototype[name];
          FileReaderSync.prototype[name] = function (blob) {
            if (++reads > 1) throw fail();
            return readNow.call(this, blob);
          };
        }
      } + ")();\n";
      URL.createObjectURL = function (blob) {
        if (blob instanceof Blob && blob.type === "text/javascript") {
          blob = new Blob([failing, blob], {type: blob.type});
        }
        return make.call(URL, blob);
      };
    });
    await MODES[mode](page);
    await openPage(page);
    const batch = await runBatch(page, file, false, mode);
    await expect(control(batch, "BatchStatus")).toHaveText("Файл не удалось прочитать\n" + KEPT[mode]);
    await expect(control(batch, "BatchStatus")).toHaveClass(/error/);
    const bytes = await saved(page, batch, mode);
    expect(bytes.length).toBeGreaterThan(0);
    expect(bytes.length).toBeLessThan(native.stdout.length);
    expect(bytes.equals(native.stdout.subarray(0, bytes.length))).toBe(true);
  });
}
