// The page as a whole: the link that restores the inputs, "Все группы" with its
// chart and its copy as TSV, the printed page, the Content-Security-Policy.
"use strict";
const fs = require("fs");
const {test, expect, openPage, control, form, shown, expectedTables} = require("./fixtures");

test("a link restores the inputs, and follows them as they change @both", async ({page}) => {
  await openPage(page, "#circuit=second&power=2000&drop=12%2C5&group=3");
  const calculator = form(page, "QuelForm");
  await expect(calculator).toBeVisible();
  await expect(page.getByRole("tab", {name: /tarlapp/})).toHaveAttribute("aria-selected", "true");
  await expect(control(calculator, "LabeledEdit1")).toHaveValue("2000");
  await expect(control(calculator, "LabeledEdit2")).toHaveValue("12,5");
  await expect(control(calculator, "SpinEdit3")).toHaveValue("3");
  const now = await shown(calculator);
  expect(now.label).toBe("70 % Группа № 3");
  expect(now.actual).toBe("1400");
  expect(now.rows[0]).toBe("5.6");

  await control(calculator, "LabeledEdit1").fill("500");
  await control(calculator, "Button1").click();
  await control(calculator, "SpinEdit3").press("ArrowUp");
  await expect.poll(() => page.evaluate(() => location.hash))
      .toBe("#circuit=second&power=500&drop=12%2C5&group=4");
  const link = await control(calculator, "Link").getAttribute("href");
  expect(link).toBe("#circuit=second&power=500&drop=12%2C5&group=4");

  // The link opened afresh gives the same window.
  const other = await page.context().newPage();
  await openPage(other, link);
  expect(await shown(form(other, "QuelForm"))).toEqual(await shown(calculator));
  await other.close();

  // The tabs switch the calculator and the address with it.
  await page.getByRole("tab", {name: /brinapp/}).click();
  await expect(form(page, "BrinForm")).toBeVisible();
  await expect(calculator).toBeHidden();
  await expect.poll(() => page.evaluate(() => location.hash))
      .toBe("#circuit=water&power=1000&drop=10&group=1");
});

test("the link keeps typed text that must be encoded, and restores it", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  const link = control(calculator, "Link");
  // Each edit's text is encoded again only when it changed: a change of one
  // leaves the other's text as it was.
  for (const [power, drop] of [["1 000", "10"], ["1 000", "a&b=c+d"], ["5%", "a&b=c+d"], ["1000", "10"]]) {
    await control(calculator, "LabeledEdit1").fill(power);
    await control(calculator, "LabeledEdit2").fill(drop);
    await control(calculator, "SpinEdit3").press("ArrowUp");
    const group = await control(calculator, "SpinEdit3").inputValue();
    const want = "#" + new URLSearchParams({circuit: "water", power, drop, group}).toString();
    await expect(link).toHaveAttribute("href", want);
    const other = await page.context().newPage();
    await openPage(other, want);
    await expect(control(form(other, "BrinForm"), "LabeledEdit1")).toHaveValue(power);
    await expect(control(form(other, "BrinForm"), "LabeledEdit2")).toHaveValue(drop);
    await other.close();
  }
});

test("Все группы: the six groups and their chart, following every change @both", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await control(calculator, "AllGroups").click();
  const table = control(calculator, "GroupsTable");
  await expect(table).toBeVisible();
  const expected = expectedTables().water;
  const rows = () => table.locator("tbody tr").evaluateAll(
      (trs) => trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
  expect(await rows()).toEqual(expected.map((g) => [g.caption, g.actual_power, ...g.rows]));
  const chart = control(calculator, "GroupsChart");
  const bars = chart.locator("rect");
  await expect(bars).toHaveCount(12);
  await expect(chart.locator("text", {hasText: /^25$/})).toHaveCount(1);  // group 5's flow

  // A fault in a group shows its text in the first cell not calculated, and a
  // mark in the chart in place of the bars.
  await control(calculator, "LabeledEdit2").fill("0");
  await control(calculator, "Button1").click();
  await page.keyboard.press("Escape");
  const faulted = await rows();
  expect(faulted[0]).toEqual(["50 % Группа № 1", "500", "Floating point division by zero.", "", "",
                              "", ""]);
  await expect(bars).toHaveCount(0);
  await expect(chart.locator("path.gap")).toHaveCount(12);

  // The selected group's row is marked (and announced as the current one);
  // Ctrl+G opens the groups too.
  await control(calculator, "LabeledEdit2").fill("10");
  await control(calculator, "Button1").click();
  await control(calculator, "SpinEdit3").press("ArrowUp");
  await expect(table.locator("tbody tr.selected th")).toHaveText("80 % Группа № 2");
  await expect(table.locator('tbody tr[aria-current="true"]')).toHaveCount(1);
  await expect(table.locator('tbody tr[aria-current="true"] th')).toHaveText("80 % Группа № 2");
  // The steps asked nothing of the core's six groups; the calculation before them did.
  expect(await rows()).toEqual(expected.map((g) => [g.caption, g.actual_power, ...g.rows]));
  await control(calculator, "AllGroups").click();
  await expect(table).toBeHidden();
  await page.keyboard.press("Control+g");
  await expect(table).toBeVisible();
});

test("Копировать всё: the table as tab-separated text @both", async ({page, context, baseURL}) => {
  if (!baseURL.startsWith("file:")) {
    await context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: new URL(baseURL).origin});
  }
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await control(calculator, "AllGroups").click();
  await control(calculator, "CopyAll").click();
  const expected = expectedTables().water;
  const want = ["Группа\tМощность объекта  КВТфакт\tПоток воды через двигатель\tВремя двигателя\t" +
                "Коэффициент kl=\tКоэффициент kn=\tКоэффициент kx=",
                ...expected.map((g) => [g.caption, g.actual_power, ...g.rows].join("\t"))].join("\n");
  if (baseURL.startsWith("file:")) {
    // No clipboard permission for a file: the text the button copies.
    expect(await page.evaluate(() => CoolingPage.page.groups[0].tsv())).toBe(want);
  } else {
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(want);
  }
});

test("printed: the report on one A4 page", async ({page}, info) => {
  await openPage(page);
  await page.emulateMedia({media: "print"});
  await expect(page.locator(".tabs")).toBeHidden();
  await expect(page.locator(".batch")).toBeHidden();
  await expect(control(form(page, "BrinForm"), "GroupsTable")).toBeVisible();
  await expect(control(form(page, "BrinForm"), "GroupsChart")).toBeVisible();
  // On paper, which may leave the highlight out, the selected group is in bold.
  await expect(control(form(page, "BrinForm"), "GroupsTable").locator("tbody tr.selected th"))
      .toHaveCSS("font-weight", "700");
  const pdf = await page.pdf({format: "A4", preferCSSPageSize: true});
  fs.writeFileSync(info.outputPath("report.pdf"), pdf);
  const pages = pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) || [];
  expect(pages.length).toBe(1);
});

test("printed: Все группы follows the inputs even when it was never shown", async ({page}) => {
  await openPage(page);
  const calculator = form(page, "BrinForm");
  await control(calculator, "LabeledEdit1").fill("2000");
  await control(calculator, "Button1").click();
  await page.emulateMedia({media: "print"});
  const first = control(calculator, "GroupsTable").locator("tbody tr").first();
  await expect(first.locator("th")).toHaveText("50 % Группа № 1");
  await expect(first.locator("td").first()).toHaveText("1000");
});

test("the page's policy allows its own scripts and WebAssembly, nothing else", async ({page}) => {
  await openPage(page);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute("content");
  expect(policy).toContain("default-src 'none'");
  expect(policy).toContain("script-src 'self' 'wasm-unsafe-eval'");
  expect(policy).not.toContain("unsafe-inline");
  const sources = await page.locator("script").evaluateAll((scripts) => scripts.map((s) => s.src));
  for (const src of sources) expect(src).toMatch(/^(file|http):\/\//);
});

test("Копировать ссылку: the whole address of this calculation, which opens it again @both",
     async ({page, context, baseURL}) => {
  const file = baseURL.startsWith("file:");
  if (!file) {
    await context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: new URL(baseURL).origin});
  }
  await openPage(page, "#circuit=second");
  const calculator = form(page, "QuelForm");
  if (file) {
    // No clipboard permission for a file: the text the button hands the clipboard.
    await page.evaluate(() => {
      navigator.clipboard.writeText = async (text) => { window.copiedText = text; };
    });
  }
  await control(calculator, "LabeledEdit1").fill("2000");
  await control(calculator, "LabeledEdit2").fill("12,5");
  await control(calculator, "Button1").click();
  await control(calculator, "SpinEdit3").press("ArrowUp");
  const button = control(calculator, "CopyLink");
  await expect(button).toHaveText("Копировать ссылку");
  await button.click();
  const status = control(calculator, "CopyLinkStatus");
  await expect(status).toHaveText("Ссылка скопирована");
  const copied = file ? await page.evaluate(() => window.copiedText)
                      : await page.evaluate(() => navigator.clipboard.readText());
  const here = await page.evaluate(() => location.href.replace(/#.*$/, ""));
  expect(copied).toBe(here + "#circuit=second&power=2000&drop=12%2C5&group=2");
  const other = await context.newPage();
  await other.goto(copied);
  await other.locator("html[data-ready=true]").waitFor();
  expect(await shown(form(other, "QuelForm"))).toEqual(await shown(calculator));
  await other.close();
  // The next change makes it another link: the status goes.
  await control(calculator, "SpinEdit3").press("ArrowUp");
  await expect(status).toHaveText("");
});

test("printed: a header line with the inputs and the date, the spin's value as text, no focus ring",
     async ({page}) => {
  await openPage(page, "#circuit=second&power=2000&drop=12%2C5&group=3");
  const calculator = form(page, "QuelForm");
  const spin = control(calculator, "SpinEdit3");
  const header = control(page, "PrintHeader");
  await expect(header).toBeHidden();
  await spin.focus();
  await expect(spin).toHaveCSS("outline-style", "solid");
  await page.emulateMedia({media: "print"});
  await expect(header).toBeVisible();
  const date = await page.evaluate(() => new Intl.DateTimeFormat("ru-RU",
      {day: "2-digit", month: "2-digit", year: "numeric"}).format(new Date()));
  await expect.poll(() => header.textContent()).toBe(
      "Второй контур (tarlapp) · Мощность объекта  КВТ номинал: 2000 · " +
      "Перепад температуры на дизеле С: 12,5 · Группа: 3 · " + date);
  await expect(spin).toBeFocused();
  await expect(spin).toHaveCSS("outline-style", "none");
  await expect(calculator.locator(".spin-buttons")).toBeHidden();
  // The whole value in sight: the text's width within the box's.
  const room = await spin.evaluate((input) => {
    const style = getComputedStyle(input);
    const context = document.createElement("canvas").getContext("2d");
    context.font = style.font;
    return {text: context.measureText(input.value).width,
            box: input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)};
  });
  expect(room.text).toBeGreaterThan(0);
  expect(room.text).toBeLessThanOrEqual(room.box);
  // Another calculator, other inputs: the header follows at the next printing.
  await page.emulateMedia({media: "screen"});
  await page.getByRole("tab", {name: /brinapp/}).click();
  await page.emulateMedia({media: "print"});
  await expect.poll(() => header.textContent()).toBe(
      "Контур воды (brinapp) · Мощность объекта  КВТ номинал: 1000 · " +
      "Перепад температуры на дизеле С: 10 · Группа: 1 · " + date);
});

test.describe("start-up", () => {

  test("the first results are in the controls before DOMContentLoaded, with the core inflated by the " +
       "browser or by the page's own inflate", async ({page}) => {
    const windows = [];
    for (const own of [false, true]) {
      await page.addInitScript((own) => {
        if (own) delete window.DecompressionStream;
        document.addEventListener("DOMContentLoaded", () => {
          window.readyAtContentLoaded = document.documentElement.dataset.ready === "true";
        });
      }, own);
      await openPage(page);
      expect(await page.evaluate(() => window.readyAtContentLoaded), own ? "own inflate" : "browser's").toBe(true);
      windows.push(await shown(form(page, "BrinForm")));
    }
    expect(windows[0]).toMatchObject({label: "50 % Группа № 1", actual: "500"});
    expect(windows[0].rows.every((row) => row !== "")).toBe(true);
    expect(windows[1]).toEqual(windows[0]);
  });

  test("the page's inflate reads what zlib writes, and refuses damaged input", async ({page}) => {
    const zlib = require("zlib");
    await openPage(page);
    const text = Buffer.from("Поток воды через двигатель; kl kn kx ".repeat(300));
    const random = require("crypto").randomBytes(5000);
    // Stored blocks (level 0, and random bytes at any level), fixed codes
    // (a short text) and dynamic ones (a long one), and the empty input.
    const cases = [[text, 0], [text, 9], [Buffer.from("a"), 9], [random, 9], [Buffer.alloc(0), 9],
                   [Buffer.concat([text, random, text]), 6]];
    for (const [data, level] of cases) {
      const deflated = zlib.deflateRawSync(data, {level}).toString("base64");
      const got = await page.evaluate(([deflated, size]) => {
        return Array.from(CoolingPage.inflate(Uint8Array.fromBase64(deflated), size));
      }, [deflated, data.length]);
      expect(Buffer.from(got).equals(data), `${data.length} bytes at level ${level}`).toBe(true);
    }
    const deflated = zlib.deflateRawSync(text, {level: 9});
    const damaged = [[deflated.subarray(0, deflated.length - 4), text.length],
                     [Buffer.concat([Buffer.from([0xff]), deflated]), text.length],
                     [deflated, text.length - 1], [deflated, text.length + 1]];
    for (const [bytes, size] of damaged) {
      const error = await page.evaluate(([base64, size]) => {
        try {
          CoolingPage.inflate(Uint8Array.fromBase64(base64), size);
          return null;
        } catch (error) {
          return error.message;
        }
      }, [bytes.toString("base64"), size]);
      expect(error).toBe("the core's WebAssembly is damaged");
    }
  });

  test("a damaged core is said under the page, by either inflate, and nothing is calculated",
       async ({page}) => {
    for (const own of [false, true]) {
      await page.addInitScript((own) => {
        if (own) delete window.DecompressionStream;
        // core_wasm.js's text cut short as it is set.
        Object.defineProperty(window, "COOLING_CORE_WASM", {
          configurable: true,
          get() { return this.cutCore; },
          set(core) { this.cutCore = {size: core.size, deflated: core.deflated.slice(0, 4000)}; },
        });
      }, own);
      await page.goto("index.html");
      await expect(page.locator(".about .load-error"))
          .toHaveText("Ядро расчета не загрузилось: Error: the core's WebAssembly is damaged");
      expect(await page.evaluate(() => document.documentElement.dataset.ready)).toBeUndefined();
    }
  });
});
