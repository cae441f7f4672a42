// Faults: the error box with the program's title and the fault's exact text,
// closed by Enter or Esc; then everything typed stays and what was published
// before the fault stays as it was.
"use strict";
const {test, expect, openPage, control, form, shown, expectedTables} = require("./fixtures");

const huge = "1" + "0".repeat(309);      // beyond a double: overflow on reading
const beyond = "1" + "0".repeat(4940);   // beyond the extended range: no conversion at all

// power, drop; the fault's text; what the window shows after it (group 1).
const CASES = [
  {name: "a drop of 0", power: "1000", drop: "0", fault: "Floating point division by zero.",
   label: "50 % Группа № 1", actual: "500", rows: "before"},
  {name: "both 0", power: "0", drop: "0", fault: "Invalid floating point operation.",
   label: "50 % Группа № 1", actual: "0", rows: "before"},
  {name: "a power of 0", power: "0", drop: "10", fault: "Floating point division by zero.",
   label: "50 % Группа № 1", actual: "0", rows: "flow 0"},
  {name: "a power beyond a double", power: huge, drop: "10", fault: "Floating point overflow.",
   label: "50 % Группа № 1", actual: "500", rows: "before"},
  {name: "a drop beyond a double", power: "2000", drop: huge, fault: "Floating point overflow.",
   label: "50 % Группа № 1", actual: "500", rows: "before"},
  {name: "a power beyond the extended range", power: beyond, drop: "10",
   fault: `'00${beyond}.00' is not a valid floating point value.`,
   label: "50 % Группа № 1", actual: "500", rows: "before"},
];

async function closeWith(page, key) {
  const box = control(page, "ErrorBox");
  await page.keyboard.press(key);
  await expect(box).toBeHidden();
}

for (const [i, c] of CASES.entries()) {
  test(`${c.name}: the error box, then the state it left @both`, async ({page}) => {
    await openPage(page);
    const calculator = form(page, "BrinForm");
    const before = await shown(calculator);
    await control(calculator, "LabeledEdit1").fill(c.power);
    await control(calculator, "LabeledEdit2").fill(c.drop);
    await control(calculator, "Button1").click();

    const box = control(page, "ErrorBox");
    await expect(box).toBeVisible();
    await expect(box.locator(".error-title")).toHaveText("brinapp");
    expect(await box.locator(".error-text").textContent()).toBe(c.fault);
    await expect(control(page, "ErrorBoxOk")).toBeFocused();
    await closeWith(page, i % 2 === 0 ? "Enter" : "Escape");
    await expect(control(calculator, "Button1")).toBeFocused();

    // Everything typed stays; what was published before the fault stays.
    await expect(control(calculator, "LabeledEdit1")).toHaveValue(c.power);
    await expect(control(calculator, "LabeledEdit2")).toHaveValue(c.drop);
    const after = await shown(calculator);
    expect(after.label).toBe(c.label);
    expect(after.actual).toBe(c.actual);
    expect(after.rows).toEqual(c.rows === "before" ? before.rows : ["0", ...before.rows.slice(1)]);
  });
}

test("the fault box again at every later recalculation until new inputs are read @both", async ({page}) => {
  await openPage(page, "#circuit=second");
  const calculator = form(page, "QuelForm");
  const before = await shown(calculator);
  await control(calculator, "LabeledEdit2").fill("0");
  await control(calculator, "LabeledEdit2").press("Enter");  // Enter in an edit is "Расчет"
  const box = control(page, "ErrorBox");
  await expect(box.locator(".error-title")).toHaveText("tarlapp");
  await expect(box.locator(".error-text")).toHaveText("Floating point division by zero.");
  await closeWith(page, "Escape");
  await expect(control(calculator, "LabeledEdit2")).toBeFocused();

  // A group change faults again: the caption and the actual power are new,
  // the rows are still the ones from before.
  await control(calculator, "SpinEdit3").press("ArrowUp");
  await expect(box).toBeVisible();
  await closeWith(page, "Enter");
  await expect(control(calculator, "SpinEdit3")).toBeFocused();
  const after = await shown(calculator);
  expect(after.label).toBe("80 % Группа № 2");
  expect(after.actual).toBe("800");
  expect(after.rows).toEqual(before.rows);

  // New inputs end it.
  await control(calculator, "LabeledEdit2").fill("10");
  await control(calculator, "Button1").click();
  await expect(box).toBeHidden();
  const row = expectedTables().second[1];
  expect(await shown(calculator)).toEqual({label: row.caption, actual: row.actual_power, rows: row.rows});
});

test("a fault while the arrow is held stops the repetition; the box is shown once", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await control(calculator, "LabeledEdit2").fill("0");
  await control(calculator, "Button1").click();
  await closeWith(page, "Enter");
  const up = calculator.locator(".spin-up");
  await up.hover();
  await page.mouse.down();
  await expect(control(page, "ErrorBox")).toBeVisible();
  await page.waitForTimeout(700);  // longer than the first repetition's wait
  await page.mouse.up();
  await closeWith(page, "Enter");
  await page.waitForTimeout(300);
  await expect(control(page, "ErrorBox")).toBeHidden();
  await expect(control(calculator, "Label3")).toHaveText("80 % Группа № 2");
});

test("the error box keeps the focus while it is open: Tab, Shift+Tab, a click on its text @both", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await control(calculator, "LabeledEdit2").fill("0");
  await control(calculator, "Button1").click();
  const box = control(page, "ErrorBox");
  await expect(box).toBeVisible();
  for (const key of ["Tab", "Shift+Tab", "Tab", "Tab"]) {
    await page.keyboard.press(key);
    await expect(control(page, "ErrorBoxOk"), key).toBeFocused();
  }
  // A click on its text takes the focus off OK; Enter still closes the box.
  await box.locator(".error-text").click();
  await page.keyboard.press("Enter");
  await expect(box).toBeHidden();
  await expect(control(calculator, "Button1")).toBeFocused();
  await expect(control(calculator, "LabeledEdit2")).toHaveValue("0");
});
