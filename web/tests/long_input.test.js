// Long inputs and failures of the core: a text of any length the desktop reads
// gets the desktop's result or box, a failure inside the core (a trap, an
// abort, out of memory) gets the error box, and the page goes on calculating
// 1000 and 10 as before.
"use strict";
const {test, expect, openPage, control, form, shown, expectedTables, axeAllowedErrors,
       violations} = require("./fixtures");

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

// In the page: what a copy of the selection gives (a copy event with a
// clipboard of its own; the selection's text where nothing handled it).
function copiedInPage() {
  const data = new DataTransfer();
  document.activeElement.dispatchEvent(new ClipboardEvent("copy", {clipboardData: data, bubbles: true,
                                                                     cancelable: true}));
  return data.getData("text/plain") || getSelection().toString();
}

// The box's text as a copy of it all gives it (a long message has only the
// rows in sight in the page), compared in the page with the expected one made
// the same way: {same, length, start} (the start for a readable failure).
async function boxText(page, expected) {
  return control(page, "ErrorBox").locator(".error-text").evaluate((element, [e, copied]) => {
    const want = e.text !== undefined ? e.text : `'00${e.head}${e.fill.repeat(e.count)}.00' is not a valid floating point value.`;
    getSelection().selectAllChildren(element);
    const got = new Function("return (" + copied + ")()")();
    getSelection().removeAllRanges();
    return {same: got === want, length: got.length, start: got.slice(0, 60)};
  }, [expected, copiedInPage.toString()]);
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

  // The box has in the page only the rows in sight (and around them), written
  // again as it scrolls: each row is the message's next 64 characters on one
  // line, the last row its end; a copy is the message's own text, of a
  // selection of it all (Ctrl+A) or of one whose start went out of the page
  // with the rows scrolled past.
  test("1.4 M digits: the rows in sight drawn and scrolled, a copy of them the message's text", async ({page}) => {
    await openPage(page);
    const calculator = form(page, "BrinForm");
    await put(control(calculator, "LabeledEdit1"), text(1400000, "7"));
    await control(calculator, "Button1").click();
    await expect(control(page, "ErrorBox")).toBeVisible();
    const message = control(page, "ErrorBox").locator(".error-text");
    const want = `'00${"7".repeat(1400000)}.00' is not a valid floating point value.`;
    // Where each row of the text in the page is: its first and last characters' lines.
    const rows = () => message.evaluate((element) => {
      const node = element.querySelector(".shown").firstChild;
      const box = element.getBoundingClientRect();
      const line = (from, to) => {
        const range = document.createRange();
        range.setStart(node, from);
        range.setEnd(node, to);
        return range.getBoundingClientRect();
      };
      const first = line(0, 1), last = line(node.length - 1, node.length);
      const rowHeight = first.height;
      const sameLine = [0, 63, 64, 127].map((at) => Math.round((line(at, at + 1).top - first.top) / rowHeight));
      return {written: node.length, data: node.data.slice(0, 70), end: node.data.slice(-70), sameLine,
              lastVisible: last.bottom <= box.bottom + 1 && last.top >= box.top,
              firstVisible: first.top >= box.top - 1 && first.bottom <= box.bottom,
              scrolls: element.scrollHeight > element.clientHeight, inWindow: box.bottom <= innerHeight};
    });
    const top = await rows();
    expect(top).toMatchObject({data: want.slice(0, 70), sameLine: [0, 0, 1, 1], firstVisible: true,
                               scrolls: true, inWindow: true});
    expect(top.written).toBeLessThan(20000);
    await page.keyboard.press("Control+A");
    const all = await page.evaluate(copiedInPage);
    expect(all.length).toBe(want.length + "brinapp\n×\n\nOK".length);
    expect(all === `brinapp\n×\n${want}\nOK`).toBe(true);

    // A selection from the first digits, the box scrolled to its end, then the
    // selection taken to the message's last character.
    await message.evaluate((element) => {
      const node = element.querySelector(".shown").firstChild;
      getSelection().setBaseAndExtent(node, 3, node, 70);
      element.scrollTop = element.scrollHeight;
    });
    await expect.poll(async () => (await rows()).end).toBe(want.slice(-70));
    expect(await rows()).toMatchObject({lastVisible: true});
    const copied = await message.evaluate((element, copied) => {
      const node = element.querySelector(".shown").firstChild;
      getSelection().extend(node, node.length);
      return new Function("return (" + copied + ")()")();
    }, copiedInPage.toString());
    expect(copied.length).toBe(want.length - 3);
    expect(copied === want.slice(3)).toBe(true);
    await closeBox(page);
    await expectStillCalculating(page, calculator);
  });

  // A link of a million characters is the anchor's while it is pointed at or
  // focused; Копировать ссылку copies it whole; either restores the inputs.
  test("1.4 M digits typed: the link whole where the anchor is pointed at or focused, and copied", async ({page}) => {
    await openPage(page);
    await page.evaluate(() => { navigator.clipboard.writeText = async (text) => { window.copiedText = text; }; });
    const calculator = form(page, "BrinForm");
    await put(control(calculator, "LabeledEdit1"), text(1400000, "7"));
    const link = control(calculator, "Link");
    const want = "#circuit=water&power=" + "7".repeat(1400000) + "&drop=10&group=1";
    const href = () => link.evaluate((anchor, want) => {
      const got = anchor.getAttribute("href");
      return got === want ? "whole" : got;
    }, want);
    expect(await href()).toBe("#circuit=water");
    await link.hover();
    expect(await href()).toBe("whole");
    await control(calculator, "Button1").hover();
    expect(await href()).toBe("#circuit=water");
    await link.focus();
    expect(await href()).toBe("whole");
    await control(calculator, "CopyLink").click();
    await expect(control(calculator, "CopyLinkStatus")).toHaveText("Ссылка скопирована");
    expect(await page.evaluate((want) => window.copiedText === location.href.replace(/#.*$/, "") + want, want))
        .toBe(true);
  });

  // As much as the desktop's benchmarks read, through the core alone: an edit
  // holding 64 MiB keeps the browser's layout busy for minutes.
  test("64 MiB of digits to the core: the reader's box, then 1000 and 10", async ({page}) => {
    await openPage(page);
    const got = await page.evaluate((chars) => {
      const digits = "7".repeat(chars);
      const outcome = CoolingPage.page.core.calculate(0, digits, "10", "1");
      const want = "'00" + digits + ".00' is not a valid floating point value.";
      const fault = String(outcome.fault);
      return {same: fault === want, start: fault.slice(0, 40)};
    }, 64 * MiB);
    if (!got.same) expect(got.start).toBe("Out of memory.");  // where the browser gives no more
    await expectStillCalculating(page, form(page, "BrinForm"));
  });
});

// The box of a long message to assistive technology: no axe violation, its
// description the message's first 400 characters and "…" (a short message's
// is its text again), its rows a stop of Tab between the box's buttons.
test.describe("a long message to assistive technology", () => {
  test.use({allowedErrors: axeAllowedErrors});

  test("40000 digits: described by the message's start, its rows reached by Tab", async ({page}) => {
    await openPage(page);
    const calculator = form(page, "BrinForm");
    await put(control(calculator, "LabeledEdit1"), text(40000, "7"));
    await control(calculator, "Button1").click();
    const box = control(page, "ErrorBox");
    await expect(box).toBeVisible();
    expect(await violations(page)).toEqual([]);
    const description = () => box.evaluate((dialog) =>
        document.getElementById(dialog.getAttribute("aria-describedby")).textContent);
    expect(await description()).toBe(`'00${"7".repeat(397)}…`);
    await page.keyboard.press("Tab");
    await expect(box.locator(".error-text")).toBeFocused();
    await page.keyboard.press("Tab");
    await expect(control(page, "ErrorBoxOk")).toBeFocused();
    await closeBox(page);

    await control(calculator, "LabeledEdit1").fill("1000");
    await control(calculator, "LabeledEdit2").fill("0");
    await control(calculator, "Button1").click();
    await expect(box).toBeVisible();
    expect(await description()).toBe("Floating point division by zero.");
    await page.keyboard.press("Tab");
    await expect(control(page, "ErrorBoxOk")).toBeFocused();
    await closeBox(page);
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
