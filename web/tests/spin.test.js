// The spin edit's rules: steps clamp at 1 and 6 with no wrap and no change at a
// bound; refused characters are refused; leaving it with a value outside 1..6
// rewrites it; every change recalculates.
"use strict";
const {test, expect, openPage, control, form} = require("./fixtures");

// A mark in the grid that only a recalculation overwrites.
async function markRow1(calculator) {
  const cell = control(calculator, "StringGrid1").locator("tr").nth(1).locator("td");
  await cell.click();
  await cell.evaluate((element) => { element.textContent = "edited"; });
  return cell;
}

test("the arrows walk the groups and stop at 6 and at 1 without a change", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  const spin = control(calculator, "SpinEdit3");
  const label = control(calculator, "Label3");
  for (let group = 2; group <= 6; group++) {
    await calculator.locator(".spin-up").click();
    await expect(spin).toHaveValue(String(group));
  }
  await expect(label).toHaveText("40 % Группа № 6");
  await expect(control(calculator, "LabeledEdit3")).toHaveValue("400");

  const cell = await markRow1(calculator);
  await calculator.locator(".spin-up").click();
  await spin.press("ArrowUp");
  await expect(spin).toHaveValue("6");
  await expect(cell).toHaveText("edited");  // nothing recalculated

  for (let group = 5; group >= 1; group--) await spin.press("ArrowDown");
  await expect(label).toHaveText("50 % Группа № 1");
  await markRow1(calculator);
  await spin.press("ArrowDown");
  await calculator.locator(".spin-down").click();
  await expect(spin).toHaveValue("1");
  await expect(cell).toHaveText("edited");
  // A change of group overwrites an edited cell.
  await spin.press("ArrowUp");
  await expect(cell).toHaveText("20");
});

test("held down, an arrow repeats; released, it stops", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await calculator.locator(".spin-up").hover();
  await page.mouse.down();
  await expect(control(calculator, "Label3")).toHaveText("40 % Группа № 6", {timeout: 10000});
  await page.mouse.up();
  const spin = control(calculator, "SpinEdit3");
  const value = await spin.inputValue();
  await page.waitForTimeout(500);
  await expect(spin).toHaveValue(value);
});

// Typed text, the text it leaves, the caption it recalculates to while in the
// control, and the text and caption once the focus has left.
const TYPED = [
  {keys: "7", typed: "7", label: "40 % Группа № 6", left: "6"},
  {keys: "0", typed: "0", label: "50 % Группа № 1", left: "1"},
  {keys: "12", typed: "12", label: "40 % Группа № 6", left: "6"},
  {keys: "-3", typed: "-3", label: "50 % Группа № 1", left: "1"},
  {keys: "+4", typed: "+4", label: "90 % Группа № 4", left: "+4"},
  {keys: "3a b", typed: "3", label: "70 % Группа № 3", left: "3"},
  {keys: "5.", typed: "5.", label: "50 % Группа № 1", left: "5."},  // "." is en-US's separator
  {keys: "2,", typed: "2", label: "80 % Группа № 2", left: "2"},    // "," is not
];

for (const c of TYPED) {
  test(`typing "${c.keys}" into the spin`, async ({page}) => {
    await openPage(page);
    const calculator = form(page, "BrinForm");
    const spin = control(calculator, "SpinEdit3");
    await spin.focus();
    await spin.press("Control+a");
    await spin.press("Backspace");
    await spin.pressSequentially(c.keys);
    await spin.press("Enter");  // refused: no calculation, no change
    await expect(spin).toHaveValue(c.typed);
    await expect(control(calculator, "Label3")).toHaveText(c.label);
    const cell = control(calculator, "StringGrid1").locator("tr").nth(1).locator("td");
    await cell.evaluate((element) => { element.textContent = "edited"; });
    await cell.click();  // leaves the spin
    await expect(spin).toHaveValue(c.left);
    // Only a rewrite is a change, and a change recalculates.
    await expect(cell).toHaveText(c.left !== c.typed ? /^\d/ : "edited");
  });
}
