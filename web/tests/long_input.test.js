// Long inputs and failures of the core: a text of any length the desktop reads
// gets the desktop's result or box, a failure inside the core (a trap, an
// abort, out of memory) gets the error box, and the page goes on calculating
// 1000 and 10 as before.
"use strict";
const {test, expect, openPage, control, form, shown, expectedTables} = require("./fixtures");

const MiB = 1 << 20;
// The reader's box for a text of digits (its canonical text, whole).
const notValid = (digits) => `'00${digits}.00' is not a valid floating point value.`;

// A text made in the page (megabytes are not sent over the wire): head, then
// `fill` repeated count times, then tail.
const text = (count, fill, head = "", tail = "") => ({count, fill, head, tail});

// Puts the text into an edit as typing or a paste does (its value, then the
// input event) and answers its length.
async function put(edit, made) {
  return edit.evaluate((input, m) => {
    input.value = m.head + m.fill.repeat(m.count) + m.tail;
    input.dispatchEvent(new InputEvent("input", {bubbles: true, inputType: "insertFromPaste"}));
    return input.value.length;
  }, made);
}

// The box's text, compared in the page with the expected one made the same
// way: {same, length, start} (the start for a readable failure).
async function boxText(page, expected) {
  return control(page, "ErrorBox").locator(".error-text").evaluate((element, e) => {
    const want = e.text !== undefined ? e.text : `'00${e.head}${e.fill.repeat(e.count)}.00' is not a valid floating point value.`;
    const got = element.textContent;
    return {same: got === want, length: got.length, start: got.slice(0, 60)};
  }, expected);
}

async function closeBox(page) {
  await page.keyboard.press("Enter");
  await expect(control(page, "ErrorBox")).toBeHidden();
}

// 1000 and 10, "Расчет": the desktop's table for group 1, and no box.
async function expectStillCalculating(page, calculator) {
  await control(calculator, "LabeledEdit1").fill("1000");
  await control(calculator, "LabeledEdit2").fill("10");
  await control(calculator, "SpinEdit3").fill("1");
  await control(calculator, "Button1").click();
  await expect(control(page, "ErrorBox")).toBeHidden();
  const row = expectedTables().water[0];
  expect(await shown(calculator)).toEqual({label: row.caption, actual: row.actual_power, rows: row.rows});
  await control(calculator, "SpinEdit3").press("ArrowUp");
  await expect(control(calculator, "Label3")).toHaveText(expectedTables().water[1].caption);
}

// Into an edit, then "Расчет": the box the reader gives (box: the digits of its
// canonical text, or its whole text) or, without one, the results it gives.
const EDITS = [
  {name: "1.4 M digits in the power", edit: "LabeledEdit1", put: text(1400000, "7"),
   box: text(1400000, "7")},
  {name: "1 followed by 1.4 M zeros in the power", edit: "LabeledEdit1", put: text(1400000, "0", "1"),
   box: text(1400000, "0", "1")},
  {name: "16 MiB of digits in the power", edit: "LabeledEdit1", put: text(16 * MiB, "7"),
   box: text(16 * MiB, "7")},
  {name: "1.4 M digits in the drop", edit: "LabeledEdit2", put: text(1400000, "9"),
   box: text(1400000, "9")},
  {name: "5000 digits in the power", edit: "LabeledEdit1", put: text(5000, "7"),
   box: {text: notValid("7".repeat(5000))}},
  {name: "400 digits in the power", edit: "LabeledEdit1", put: text(400, "7"),
   box: {text: "Floating point overflow."}},
  {name: "12.5 and 16 MiB of blanks in the drop", edit: "LabeledEdit2", put: text(16 * MiB, " ", "12.5", "°C"),
   rows: ["10", "419"]},
];

test.describe("long texts in the edits", () => {
  test.setTimeout(300000);  // megabytes through the page, the core and the box
  for (const c of EDITS) {
    test(`${c.name}: the desktop's outcome, the text kept, then 1000 and 10 again`, async ({page}) => {
      await openPage(page);
      const calculator = form(page, "BrinForm");
      const before = await shown(calculator);
      const edit = control(calculator, c.edit);
      const length = await put(edit, c.put);
      await control(calculator, "Button1").click();
      if (c.box) {
        await expect(control(page, "ErrorBox")).toBeVisible();
        expect(await boxText(page, c.box)).toMatchObject({same: true});
        await closeBox(page);
        expect(await shown(calculator)).toEqual(before);  // nothing was calculated
      } else {
        await expect(control(page, "ErrorBox")).toBeHidden();
        expect((await shown(calculator)).rows.slice(0, 2)).toEqual(c.rows);
      }
      expect(await edit.evaluate((input) => input.value.length)).toBe(length);  // nothing lost
      await expectStillCalculating(page, calculator);
    });
  }

  // The box shows the message in pieces laid out only while in sight: selected
  // whole, it is the message, with nothing added between the pieces; the rows in
  // sight are drawn, and the text scrolls inside the box.
  test("1.4 M digits: the whole message selected in the box, the rows in sight drawn", async ({page}) => {
    await openPage(page);
    const calculator = form(page, "BrinForm");
    await put(control(calculator, "LabeledEdit1"), text(1400000, "7"));
    await control(calculator, "Button1").click();
    await expect(control(page, "ErrorBox")).toBeVisible();
    const got = await control(page, "ErrorBox").locator(".error-text").evaluate((element, digits) => {
      const want = `'00${"7".repeat(digits)}.00' is not a valid floating point value.`;
      const selection = getSelection();
      selection.selectAllChildren(element);
      const selected = selection.toString();
      selection.removeAllRanges();
      const first = document.createRange();
      first.setStart(element.firstChild.firstChild.firstChild, 0);
      first.setEnd(element.firstChild.firstChild.firstChild, 64);
      const row = first.getBoundingClientRect(), box = element.getBoundingClientRect();
      return {same: selected === want, length: selected.length, start: selected.slice(0, 40),
              rowDrawn: row.width > 0 && row.height > 0 && row.bottom <= box.bottom,
              scrolls: element.scrollHeight > element.clientHeight && box.bottom <= innerHeight};
    }, 1400000);
    expect(got).toMatchObject({same: true, rowDrawn: true, scrolls: true});
    await closeBox(page);
    await expectStillCalculating(page, calculator);
  });

  // As much as the desktop's benchmarks read, through the core alone: an edit
  // holding 64 MiB keeps the browser's layout busy for minutes.
  test("64 MiB of digits to the core: the reader's box, then 1000 and 10", async ({page}) => {
    await openPage(page);
    const got = await page.evaluate((chars) => {
      const digits = "7".repeat(chars);
      const outcome = CoolingPage.page.core.calculate(0, digits, "10", "1");
      const want = "'00" + digits + ".00' is not a valid floating point value.";
      return {same: outcome.fault === want, start: String(outcome.fault).slice(0, 40)};
    }, 64 * MiB);
    if (!got.same) expect(got.start).toBe("Out of memory.");  // where the browser gives no more
    await expectStillCalculating(page, form(page, "BrinForm"));
  });
});

test.describe("long texts in the spin and the address", () => {
  test.setTimeout(300000);

  test("1.4 M digits in SpinEdit3: group 1, a step to 2, then 1000 and 10 @both", async ({page}) => {
    await openPage(page);
    const calculator = form(page, "BrinForm");
    await control(calculator, "SpinEdit3").press("ArrowUp");
    const spin = control(calculator, "SpinEdit3");
    expect(await put(spin, text(1400000, "7"))).toBe(1400000);
    await expect(control(calculator, "Label3")).toHaveText("50 % Группа № 1");  // not an integer: the least
    await expect(control(page, "ErrorBox")).toBeHidden();
    await spin.press("ArrowUp");
    await expect(spin).toHaveValue("2");
    await expect(control(calculator, "Label3")).toHaveText("80 % Группа № 2");
    await expectStillCalculating(page, calculator);
  });

  test("#power= with 1.4 M digits: the reader's box, then 1000 and 10 @both", async ({page}) => {
    const digits = "7".repeat(1400000);
    await openPage(page, `#circuit=water&power=${digits}&drop=10&group=1`);
    const calculator = form(page, "BrinForm");
    await expect(control(page, "ErrorBox")).toBeVisible();
    expect(await boxText(page, text(1400000, "7"))).toMatchObject({same: true});
    await closeBox(page);
    expect(await control(calculator, "LabeledEdit1").evaluate((input) => input.value.length)).toBe(1400000);
    await expectStillCalculating(page, calculator);
  });
});

// The core made to fail after reading the power (core_test_fault): the box,
// then the page calculates as before the failure, on a new instance where the
// failure left the old one unusable.
const FAILURES = [
  {name: "a trap", kind: 1, fault: "Unreachable.", kept: false},
  {name: "an abort", kind: 2, fault: "Aborted()", kept: false},
  // Out of memory is the core's own fault, as in the desktop: the power read stays.
  {name: "out of memory", kind: 3, fault: "Out of memory.", kept: true},
];

test.describe("a failure inside the core", () => {
  for (const c of FAILURES) {
    test(`${c.name}: the error box, the page calculating on @both`, async ({page}) => {
      await openPage(page, "?core-test-faults");
      const calculator = form(page, "BrinForm");
      await control(calculator, "AllGroups").click();
      await control(calculator, "LabeledEdit1").fill("2000");
      await control(calculator, "LabeledEdit2").fill("20");
      await control(calculator, "Button1").click();
      const groupsBefore = await page.evaluate(() => CoolingPage.page.groups[0].tsv());

      await page.evaluate((kind) => CoolingPage.page.core.testFault(kind), c.kind);
      await control(calculator, "LabeledEdit1").fill("3000");
      await control(calculator, "Button1").click();
      const box = control(page, "ErrorBox");
      await expect(box).toBeVisible();
      await expect(box.locator(".error-title")).toHaveText("brinapp");
      await expect(box.locator(".error-text")).toHaveText(c.fault);
      await closeBox(page);
      await expect(control(calculator, "LabeledEdit1")).toHaveValue("3000");

      // A step recalculates the inputs the core held: 2000 and 20, or the
      // 3000 read before the fault.
      await control(calculator, "SpinEdit3").press("ArrowUp");
      await expect(box).toBeHidden();
      await expect(control(calculator, "LabeledEdit3")).toHaveValue(c.kept ? "2400" : "1600");
      if (!c.kept) expect(await page.evaluate(() => CoolingPage.page.groups[0].tsv())).toBe(groupsBefore);

      await expectStillCalculating(page, calculator);
      // Все группы follows the new instance too.
      const expected = expectedTables().water;
      const rows = await control(calculator, "GroupsTable").locator("tbody tr").evaluateAll(
          (trs) => trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
      expect(rows).toEqual(expected.map((g) => [g.caption, g.actual_power, ...g.rows]));
    });
  }
});
