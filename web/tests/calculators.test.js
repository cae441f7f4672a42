// The two calculators through their controls: the defaults and the first
// calculation at load, then the shared expected tables for every group.
"use strict";
const {test, expect, openPage, control, form, shown, expectedTables, FORMS} = require("./fixtures");

for (const {circuit, form: name} of FORMS) {
  test(`${name}: the expected table of every group @both`, async ({page}) => {
    const expected = expectedTables()[circuit];
    await openPage(page, `#circuit=${circuit}`);
    const calculator = form(page, name);
    await expect(calculator).toBeVisible();
    await expect(page.locator(`[data-form]:not([data-form="${name}"])`)).toBeHidden();
    await expect(control(calculator, "LabeledEdit1")).toHaveValue("1000");
    await expect(control(calculator, "LabeledEdit2")).toHaveValue("10");
    const first = expected[0];
    expect(await shown(calculator)).toEqual(
        {label: first.caption, actual: first.actual_power, rows: first.rows});

    // Entered through the controls: both edits, "Расчет", then the up arrow.
    await control(calculator, "LabeledEdit1").fill("1000");
    await control(calculator, "LabeledEdit2").fill("10");
    await control(calculator, "Button1").click();
    for (let group = 0; group < expected.length; group++) {
      if (group > 0) await calculator.locator(".spin-up").click();
      const want = expected[group];
      expect(await shown(calculator), `group ${group + 1}`).toEqual(
          {label: want.caption, actual: want.actual_power, rows: want.rows});
    }
  });
}

test("the window's structure: names, captions, the grid of 7 rows and 2 columns", async ({page}) => {
  await openPage(page);
  for (const {form: name} of FORMS) {
    const calculator = form(page, name);
    for (const control_ of ["LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "SpinEdit3", "Button1",
                            "StringGrid1", "Label3"]) {
      await expect(control(calculator, control_)).toHaveCount(1);
    }
    const grid = control(calculator, "StringGrid1");
    const cells = await grid.locator("tr").evaluateAll((rows) => rows.map((row) => row.cells.length));
    expect(cells).toEqual([2, 2, 2, 2, 2, 2, 2]);
    const captions = await grid.locator("tr").evaluateAll((rows) => rows.map((row) => row.cells[0].textContent));
    expect(captions).toEqual(["", "Поток воды через двигатель", "Время двигателя", "Коэффициент kl=",
                              "Коэффициент kn=", "Коэффициент kx=", ""]);
    await expect(control(calculator, "Button1")).toHaveText("Расчет");
    await expect(calculator.getByLabel("Мощность объекта  КВТ номинал", {exact: true})).toHaveCount(1);
    await expect(calculator.getByLabel("Перепад температуры на дизеле С", {exact: true})).toHaveCount(1);
    await expect(calculator.getByLabel("Мощность объекта  КВТфакт", {exact: true})).toHaveCount(1);
  }
  // Headed by the window's caption, trailing blank included.
  expect(await form(page, "BrinForm").locator(".window-caption").textContent())
      .toBe("Расчет системы охлаждения воды 25% ");
  await page.getByRole("tab", {name: /tarlapp/}).click();
  expect(await form(page, "QuelForm").locator(".window-caption").textContent()).toBe("2");
  // The window's positions and sizes, in its own pixels.
  const box = async (name) => control(form(page, "QuelForm"), name).evaluate((element) => {
    const client = element.closest(".client").getBoundingClientRect();
    const rect = element.getBoundingClientRect();
    return [rect.left - client.left, rect.top - client.top, rect.width, rect.height];
  });
  expect(await box("Button1")).toEqual([16, 192, 75, 25]);
  expect(await box("LabeledEdit1")).toEqual([16, 48, 121, 21]);
  expect(await box("LabeledEdit2")).toEqual([16, 96, 121, 21]);
  expect(await box("LabeledEdit3")).toEqual([368, 24, 121, 21]);
  expect(await box("StringGrid1")).toEqual([232, 56, 320, 233]);
});

test("a change in the second calculator leaves the first as it was", async ({page}) => {
  await openPage(page);
  const water = form(page, "BrinForm");
  const before = await shown(water);
  await page.getByRole("tab", {name: /tarlapp/}).click();
  const second = form(page, "QuelForm");
  await control(second, "LabeledEdit1").fill("2000");
  await control(second, "Button1").click();
  await expect(control(second, "LabeledEdit3")).toHaveValue("1000");
  await page.getByRole("tab", {name: /brinapp/}).click();
  expect(await shown(water)).toEqual(before);
});
