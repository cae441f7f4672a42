// Accessibility (axe-core: no violation at load, with the error box open, with
// "Все группы" shown), the keyboard alone, and the screenshots at 1x and 2x.
"use strict";
const fs = require("fs");
const path = require("path");
const {test, expect, openPage, control, form, axeAllowedErrors, expectNoViolationsThroughout} =
    require("./fixtures");

test.use({allowedErrors: axeAllowedErrors});

test("axe: no violation at load, with the error box, with Все группы @both", async ({page}) => {
  await openPage(page);
  await expectNoViolationsThroughout(page);
});

test("the keyboard alone: Tab in the window's order, Space presses, Enter calculates", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await page.getByRole("tab", {name: /brinapp/}).focus();
  const order = [];
  for (let i = 0; i < 7; i++) {
    await page.keyboard.press("Tab");
    order.push(await page.evaluate(() => document.activeElement.dataset.control ||
                                         document.activeElement.closest("[data-control]")?.dataset.control));
  }
  expect(order).toEqual(["Button1", "LabeledEdit1", "LabeledEdit2", "StringGrid1", "SpinEdit3",
                         "LabeledEdit3", "AllGroups"]);
  await control(calculator, "LabeledEdit2").focus();
  await page.keyboard.press("Control+a");
  await page.keyboard.type("12,5");
  await page.keyboard.press("Enter");
  await expect(control(calculator, "StringGrid1").locator("tr").nth(2).locator("td")).toHaveText("419");
  await control(calculator, "Button1").focus();
  await control(calculator, "LabeledEdit2").fill("0");
  await control(calculator, "Button1").focus();
  await page.keyboard.press("Space");
  await expect(control(page, "ErrorBox")).toBeVisible();
  await page.keyboard.press("Escape");
  // The tabs by their arrow keys.
  await page.getByRole("tab", {name: /brinapp/}).focus();
  await page.keyboard.press("ArrowRight");
  await expect(form(page, "QuelForm")).toBeVisible();
});

const SHOTS = process.env.WEB_SCREENSHOT_DIR ||
              path.join(process.env.WEB_PAGE_DIR, "..", "screenshots");

for (const scale of [1, 2]) {
  test(`screenshot at ${scale}x`, async ({browser, baseURL}) => {
    const context = await browser.newContext({baseURL, deviceScaleFactor: scale, locale: "ru-RU",
                                              viewport: {width: 780, height: 1150}});
    const page = await context.newPage();
    await openPage(page);
    await control(form(page, "BrinForm"), "AllGroups").click();
    const file = path.join(SHOTS, scale === 1 ? "web.png" : `web@${scale}x.png`);
    fs.mkdirSync(SHOTS, {recursive: true});
    const png = await page.screenshot({path: file, fullPage: true});
    expect(png.readUInt32BE(16)).toBe(780 * scale);  // the PNG's width
    await context.close();
  });
}
