// The CSV batch against native coolcalc: the same file and options give the
// very same bytes; a bad line gives coolcalc's message, and the rows before it.
"use strict";
const fs = require("fs");
const {spawnSync} = require("child_process");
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

async function runBatch(page, file, comma) {
  const batch = page.locator(".batch");
  if (comma) await control(batch, "BatchDecimalComma").check();
  await control(batch, "BatchFile").setInputFiles(file);
  await expect(control(batch, "BatchCancel")).toBeDisabled({timeout: 120000});
  return batch;
}

async function saved(page, batch) {
  const download = page.waitForEvent("download");
  await control(batch, "BatchSave").click();
  return fs.readFileSync(await (await download).path());
}

const RUNS = [
  {name: "water, commas", circuit: "water", delimiter: ",", comma: false, lineEnd: "\n"},
  {name: "second, decimal comma, CRLF", circuit: "second", delimiter: ";", comma: true,
   lineEnd: "\r\n"},
];

for (const r of RUNS) {
  test(`${r.name}: byte for byte what coolcalc writes @both`, async ({page}, info) => {
    const file = info.outputPath("objects.csv");
    fs.writeFileSync(file, objects(12000, r.delimiter, r.lineEnd));
    const args = ["--circuit", r.circuit, ...(r.comma ? ["--decimal-comma"] : [])];
    const native = coolcalc(args, file);
    expect(native.status).toBe(0);

    await openPage(page, `#circuit=${r.circuit}`);
    const batch = await runBatch(page, file, r.comma);
    await expect(control(batch, "BatchStatus")).toHaveText("Готово: результаты можно сохранить.");
    const bytes = await saved(page, batch);
    expect(bytes.length).toBe(native.stdout.length);
    expect(bytes.equals(native.stdout)).toBe(true);
  });
}

test("a bad line: coolcalc's message with its line and column, the rows before it kept", async ({page}, info) => {
  const file = info.outputPath("bad.csv");
  fs.writeFileSync(file, objects(300, ",", "\n") + "last,1000,10,7\nnever,1000,10,1\n");
  const native = coolcalc(["--circuit", "water"], file);
  expect(native.status).toBe(2);
  expect(native.stderr).toMatch(/^coolcalc: line 302, column 4: /);

  await openPage(page);
  const batch = await runBatch(page, file, false);
  await expect(control(batch, "BatchStatus")).toContainText(native.stderr);
  await expect(control(batch, "BatchStatus")).toHaveClass(/error/);
  const bytes = await saved(page, batch);
  expect(bytes.equals(native.stdout)).toBe(true);
});

// A file of a few MiB is worked in pieces side by side (four, whatever the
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

// Files of a few MiB worked in pieces, each beside coolcalc's output.
const PIECES = [
  // Most cuts fall inside a quoted field.
  {name: "cut inside quoted fields", text: () => quotedLines(90000), size: 4 << 20},
  // The worker reads ahead less than this record holds.
  {name: "a record longer than the bytes read ahead", size: 3 << 20,
   text: () => `name,power,drop,group\nfirst,1000,10,1\n"${"a long name, \"\"quoted\"\"\n".repeat(150000)}",750,12,all\n` +
               objects(2000, ",", "\n").split("\n").slice(1).join("\n")},
];

for (const c of PIECES) {
  test(`a file in pieces side by side, ${c.name}: byte for byte what coolcalc writes`, async ({page}, info) => {
    const file = info.outputPath("pieces.csv");
    fs.writeFileSync(file, c.text());
    expect(fs.statSync(file).size).toBeGreaterThan(c.size);
    const native = coolcalc(["--circuit", "water"], file);
    expect(native.status).toBe(0);

    await inFourPieces(page);
    await openPage(page);
    const batch = await runBatch(page, file, false);
    await expect(control(batch, "BatchStatus")).toHaveText("Готово: результаты можно сохранить.");
    const bytes = await saved(page, batch);
    expect(bytes.equals(native.stdout)).toBe(true);
  });
}

test("a file in pieces side by side with a bad line near its end: coolcalc's line, the rows before it kept", async ({page}, info) => {
  const file = info.outputPath("late.csv");
  const rows = objects(120000, ";", "\r\n");
  fs.writeFileSync(file, Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]),
                                        Buffer.from(rows + "late;1000;10;\r\nnever;1000;10;1\r\n")]));
  expect(fs.statSync(file).size).toBeGreaterThan(4 << 20);
  const native = coolcalc(["--circuit", "second", "--decimal-comma"], file);
  expect(native.status).toBe(2);
  expect(native.stderr).toMatch(/^coolcalc: line 120002, column 4: /);

  await inFourPieces(page);
  await openPage(page, "#circuit=second");
  const batch = await runBatch(page, file, true);
  await expect(control(batch, "BatchStatus")).toContainText(native.stderr);
  const bytes = await saved(page, batch);
  expect(bytes.equals(native.stdout)).toBe(true);
});

test("Cancel stops the batch, and the page answers while it runs", async ({page}, info) => {
  const file = info.outputPath("large.csv");
  const block = objects(20000, ",", "\n").split("\n").slice(1).join("\n");
  const out = fs.openSync(file, "w");
  fs.writeSync(out, "name,power,drop,group\n");
  for (let i = 0; i < 100; i++) fs.writeSync(out, block);
  fs.closeSync(out);

  await openPage(page);
  const batch = page.locator(".batch");
  await control(batch, "BatchFile").setInputFiles(file);
  await expect(control(batch, "BatchCancel")).toBeEnabled();
  // The calculator works while the batch runs.
  const calculator = form(page, "BrinForm");
  await control(calculator, "SpinEdit3").press("ArrowUp");
  await expect(control(calculator, "Label3")).toHaveText("80 % Группа № 2");
  await expect.poll(() => control(batch, "BatchProgress").evaluate((p) => p.value)).toBeGreaterThan(0);
  await control(batch, "BatchCancel").click();
  await expect(control(batch, "BatchStatus")).toHaveText("Отменено.");
  await expect(control(batch, "BatchSave")).toBeDisabled();
});

test("a file that cannot be read part way: coolcalc's message, the rows before it kept", async ({page}, info) => {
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
  await openPage(page);
  const batch = await runBatch(page, file, false);
  await expect(control(batch, "BatchStatus"))
      .toHaveText("coolcalc: the file could not be read\nСтроки до этого места сохранены.");
  await expect(control(batch, "BatchStatus")).toHaveClass(/error/);
  const bytes = await saved(page, batch);
  expect(bytes.length).toBeGreaterThan(0);
  expect(bytes.length).toBeLessThan(native.stdout.length);
  expect(bytes.equals(native.stdout.subarray(0, bytes.length))).toBe(true);
});
