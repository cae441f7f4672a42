// The page on every screen. Narrower than the window: the same controls in one
// column at full size (16-pixel text, 24 x 24 targets, no sideways scrolling,
// Все группы scrolling inside itself), at 200 % zoom too; the dark scheme at
// AA contrast; forced colours with the spin's arrows as arrows; the
// screenshots at 390 and 320 pixels.
"use strict";
const fs = require("fs");
const path = require("path");
const {PNG} = require("playwright-core/lib/utilsBundle");
const {test, expect, openPage, control, form, shown, expectedTables, axeAllowedErrors,
       violations: axeViolations, expectNoViolationsThroughout} = require("./fixtures");

test.use({allowedErrors: axeAllowedErrors});

// Targets of 24 x 24 pixels checked too.
const TARGET_SIZE = {"target-size": {enabled: true}};
const violations = (page) => axeViolations(page, TARGET_SIZE);

// What a narrow screen must not have: sideways scrolling, a visible text under
// 16 pixels (an SVG text as its chart draws it), a visible target under 24 x 24.
async function faultsOfNarrow(page) {
  return page.evaluate(() => {
    const found = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} px wide in ${root.clientWidth}`);
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) {
      const element = node.parentElement;
      if (!node.data.trim() || !element.checkVisibility()) continue;
      // As drawn: a scaled element's text (or the chart's) at its scale.
      let size = parseFloat(getComputedStyle(element).fontSize);
      if (element instanceof SVGElement) size *= element.getScreenCTM().a;
      else if (element.offsetWidth > 0) {
        const scale = element.getBoundingClientRect().width / element.offsetWidth;  // offsetWidth is rounded
        if (Math.abs(scale - 1) > 0.05) size *= scale;
      }
      if (size < 15.95) found.push(`text "${node.data.trim().slice(0, 30)}" at ${size.toFixed(1)} px`);
    }
    const targets = document.querySelectorAll(
        'button, input, a[href], [role="tab"], [tabindex="0"], .spin-buttons [data-step]');
    for (const target of targets) {
      if (!target.checkVisibility()) continue;
      const box = target.getBoundingClientRect();
      const name = target.dataset.control || target.className || target.localName;
      if (box.width < 24 || box.height < 24) found.push(`target ${name} ${box.width} x ${box.height}`);
      if (box.left < 0 || box.right > root.clientWidth + 0.5) found.push(`target ${name} beyond the page`);
    }
    return found;
  });
}

// A phone, the narrowest screen to reflow for, a screen of 1280 at 200 % zoom
// (640 CSS pixels at twice the density), and the phone in the dark scheme.
const SCREENS = [
  {name: "390 px", width: 390, height: 844, scale: 2},
  {name: "320 px", width: 320, height: 640, scale: 1},
  {name: "1280 px at 200 % zoom", width: 640, height: 450, scale: 2},
  {name: "390 px, dark", width: 390, height: 844, scale: 2, scheme: "dark"},
];

for (const screen of SCREENS) {
  test(`${screen.name}: one column at full size, nothing wider than the page`, async ({browser, baseURL}) => {
    const context = await browser.newContext({baseURL, locale: "ru-RU", deviceScaleFactor: screen.scale,
                                              viewport: {width: screen.width, height: screen.height},
                                              colorScheme: screen.scheme || "light"});
    const page = await context.newPage();
    await openPage(page);
    const calculator = form(page, "BrinForm");
    expect(await faultsOfNarrow(page)).toEqual([]);
    expect(await violations(page)).toEqual([]);
    // Все группы: the table and the chart scroll inside themselves.
    await control(calculator, "AllGroups").click();
    await expect(control(calculator, "GroupsTable")).toBeVisible();
    expect(await faultsOfNarrow(page)).toEqual([]);
    expect(await violations(page)).toEqual([]);
    // The error box.
    await control(calculator, "LabeledEdit2").fill("0");
    await control(calculator, "Button1").click();
    await expect(control(page, "ErrorBox")).toBeVisible();
    expect(await faultsOfNarrow(page)).toEqual([]);
    expect(await violations(page)).toEqual([]);
    await page.keyboard.press("Enter");
    await context.close();
  });
}

// Each control's box: left, top, width, height.
const boxes = (calculator) => calculator.locator(".client > *").evaluateAll((elements) =>
  Object.fromEntries(elements.map((element) => {
    const name = element.dataset.control || (element.dataset.labelFor ? "caption of " + element.dataset.labelFor
                                                                      : element.className);
    const box = element.getBoundingClientRect();
    return [name, {left: box.left, top: box.top, bottom: box.bottom, right: box.right}];
  })));

test("narrower than the window: the edits, the spin beside its caption, Расчет, the grid; the same behaviour",
     async ({page}) => {
  await page.setViewportSize({width: 390, height: 844});
  await openPage(page);
  const calculator = form(page, "BrinForm");
  const at = await boxes(calculator);
  const order = ["caption of LabeledEdit1", "LabeledEdit1", "caption of LabeledEdit2", "LabeledEdit2",
                 "Label3", "Button1", "caption of LabeledEdit3", "LabeledEdit3", "StringGrid1"];
  for (let i = 1; i < order.length; i++) {
    expect(at[order[i]].top, `${order[i]} below ${order[i - 1]}`).toBeGreaterThanOrEqual(at[order[i - 1]].bottom);
  }
  // The spin on Label3's line, to its right.
  expect(at.spin.top).toBeLessThan(at.Label3.bottom);
  expect(at.spin.bottom).toBeGreaterThan(at.Label3.top);
  expect(at.spin.left).toBeGreaterThanOrEqual(at.Label3.right);
  expect(at.Button1.top).toBeGreaterThanOrEqual(at.spin.bottom);
  // The edits as wide as the column, the spin's number in sight.
  const spin = control(calculator, "SpinEdit3");
  expect(await spin.evaluate((input) => input.clientWidth - parseFloat(getComputedStyle(input).paddingLeft) -
                                        parseFloat(getComputedStyle(input).paddingRight))).toBeGreaterThan(30);

  // Through the controls, as on a wide screen: a tap on each arrow, a calculation.
  const expected = expectedTables().water;
  await control(calculator, "LabeledEdit1").fill("1000");
  await control(calculator, "LabeledEdit2").fill("10");
  await control(calculator, "Button1").click();
  await calculator.locator(".spin-up").click();
  await calculator.locator(".spin-up").click();
  await calculator.locator(".spin-down").click();
  const want = expected[1];
  expect(await shown(calculator)).toEqual({label: want.caption, actual: want.actual_power, rows: want.rows});
  await expect(spin).toHaveValue("2");

  // Back to a wide screen: the window's own positions again.
  await page.setViewportSize({width: 1000, height: 900});
  const wide = await boxes(calculator);
  const client = await calculator.locator(".client").boundingBox();
  expect([wide.Button1.left - client.x, wide.Button1.top - client.y]).toEqual([16, 192]);
  expect([wide.StringGrid1.left - client.x, wide.StringGrid1.top - client.y]).toEqual([232, 56]);
});

test("the dark scheme: every text at AA contrast, at load, with the error box, with Все группы", async ({page}) => {
  await page.emulateMedia({colorScheme: "dark"});
  await openPage(page);
  const colours = await page.evaluate(() => [getComputedStyle(document.documentElement).backgroundColor,
                                             getComputedStyle(document.body).color]);
  expect(colours).not.toEqual(["rgb(255, 255, 255)", "rgb(0, 0, 0)"]);
  await expectNoViolationsThroughout(page, TARGET_SIZE);
});

// The ink of an arrow in its screenshot: the pixels of the glyph's colour
// inside the button's border, their bounding box and how much of it they fill.
function ink(png, rgb) {
  const image = PNG.sync.read(png);
  let count = 0, top = image.height, bottom = -1, left = image.width, right = -1;
  const rows = new Map();
  const edge = 6;  // the button's border (and a fraction of a pixel), at twice the density
  for (let y = edge; y < image.height - edge; y++) {
    for (let x = edge; x < image.width - edge; x++) {
      const i = (y * image.width + x) * 4;
      const distance = Math.abs(image.data[i] - rgb[0]) + Math.abs(image.data[i + 1] - rgb[1]) +
                       Math.abs(image.data[i + 2] - rgb[2]);
      if (distance > 90) continue;
      count++;
      rows.set(y, (rows.get(y) || 0) + 1);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
      left = Math.min(left, x); right = Math.max(right, x);
    }
  }
  const area = (bottom - top + 1) * (right - left + 1);
  return {count, fill: count / area, firstRow: rows.get(top), lastRow: rows.get(bottom)};
}

for (const width of [1000, 390]) {
  test(`forced colours at ${width} px: the spin's arrows drawn as arrows in the theme's button text`,
       async ({browser, baseURL}, info) => {
    const context = await browser.newContext({baseURL, deviceScaleFactor: 2, forcedColors: "active",
                                              viewport: {width, height: 900}});
    const page = await context.newPage();
    await openPage(page);
    const calculator = form(page, "BrinForm");
    for (const [arrow, side] of [["spin-up", "Bottom"], ["spin-down", "Top"]]) {
      const glyph = await calculator.locator("." + arrow).evaluate((element, side) => {
        const probe = document.createElement("span");
        probe.style.color = "ButtonText";
        document.body.appendChild(probe);
        const buttonText = getComputedStyle(probe).color;
        probe.remove();
        const after = getComputedStyle(element, "::after");
        return {buttonText, adjust: after.forcedColorAdjust, ink: after["border" + side + "Color"],
                sides: ["Left", "Right", side === "Top" ? "Bottom" : "Top"].map((s) => after["border" + s + "Color"])};
      }, side);
      expect(glyph.adjust).toBe("none");
      expect(glyph.ink).toBe(glyph.buttonText);
      expect(glyph.sides).toEqual(["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"]);

      // As drawn: a triangle (about half of its box), pointing its way, not a block.
      const png = await calculator.locator("." + arrow).screenshot({path: info.outputPath(arrow + ".png")});
      const rgb = glyph.ink.match(/\d+/g).map(Number);
      const drawn = ink(png, rgb);
      expect(drawn.count, `${arrow}: ink`).toBeGreaterThan(8);
      expect(drawn.fill, `${arrow}: a triangle fills about half its box`).toBeLessThan(0.75);
      if (arrow === "spin-up") expect(drawn.firstRow).toBeLessThan(drawn.lastRow);
      else expect(drawn.firstRow).toBeGreaterThan(drawn.lastRow);
    }
    await context.close();
  });
}

const SHOTS = process.env.WEB_SCREENSHOT_DIR ||
              path.join(process.env.WEB_PAGE_DIR, "..", "screenshots");

test("screenshots at 390 x 844 (twice the density) and at 320 px", async ({browser, baseURL}) => {
  fs.mkdirSync(SHOTS, {recursive: true});
  for (const shot of [{file: "web-390.png", width: 390, height: 844, scale: 2, fullPage: false},
                      {file: "web-320.png", width: 320, height: 640, scale: 1, fullPage: true, groups: true}]) {
    const context = await browser.newContext({baseURL, locale: "ru-RU", deviceScaleFactor: shot.scale,
                                              viewport: {width: shot.width, height: shot.height}});
    const page = await context.newPage();
    await openPage(page);
    if (shot.groups) await control(form(page, "BrinForm"), "AllGroups").click();
    const png = await page.screenshot({path: path.join(SHOTS, shot.file), fullPage: shot.fullPage});
    expect(png.readUInt32BE(16)).toBe(shot.width * shot.scale);  // the PNG's width
    await context.close();
  }
});
