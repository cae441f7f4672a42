// What every page test shares: the page opened and ready, every request checked
// to stay on the page's own origin, and no script error.
"use strict";
const fs = require("fs");
const {test: base, expect} = require("@playwright/test");

const test = base.extend({
  // Console errors a test expects (those of a tool it injects), as patterns.
  allowedErrors: [[], {option: true}],
  page: async ({page, baseURL, allowedErrors}, use) => {
    const own = new URL(baseURL);
    const foreign = [];
    const errors = [];
    page.on("request", (request) => {
      const url = new URL(request.url());
      if (url.protocol === "blob:" || url.protocol === "data:") return;
      if (own.protocol === "file:" ? url.protocol !== "file:" : url.origin !== own.origin) {
        foreign.push(request.url());
      }
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("console", (message) => {
      if (message.type() !== "error") return;
      if (allowedErrors.some((pattern) => pattern.test(message.text()))) return;
      errors.push(message.text());
    });
    await use(page);
    expect(foreign, "requests to another origin").toEqual([]);
    expect(errors, "script errors").toEqual([]);
  },
});

async function openPage(page, hash = "") {
  await page.goto("index.html" + hash);
  await page.locator("html[data-ready=true]").waitFor();
}

const control = (scope, name) => scope.locator(`[data-control="${name}"]`);
const form = (page, name) => page.locator(`[data-form="${name}"]`);

// What the window shows: Label3, LabeledEdit3 and the grid's value column.
async function shown(scope) {
  return {
    label: await control(scope, "Label3").textContent(),
    actual: await control(scope, "LabeledEdit3").inputValue(),
    rows: await control(scope, "StringGrid1").locator("tr").evaluateAll(
        (rows) => rows.slice(1, 6).map((row) => row.cells[1].textContent)),
  };
}

// axe-core over the page: each violation as "rule: its targets". axe reads the
// style sheets over the network, which the page's policy refuses: a test that
// runs it allows that console error (axeAllowedErrors). `rules` turns rules on
// or off, {"target-size": {enabled: true}} say.
const axeAllowedErrors = [/^Connecting to '[^']*style\.css' violates the following Content Security Policy/];
let axeSource = null;
async function violations(page, rules = {}) {
  axeSource = axeSource || fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
  await page.evaluate(axeSource);  // evaluated by the test runner, outside the page's policy
  const result = await page.evaluate((rules) => axe.run(document, {resultTypes: ["violations"], rules}), rules);
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

// No violation at load, with the error box open (a drop of 0), then with
// Все группы shown, in the water circuit's window.
async function expectNoViolationsThroughout(page, rules = {}) {
  expect(await violations(page, rules)).toEqual([]);
  const calculator = form(page, "BrinForm");
  await control(calculator, "LabeledEdit2").fill("0");
  await control(calculator, "Button1").click();
  await expect(control(page, "ErrorBox")).toBeVisible();
  expect(await violations(page, rules)).toEqual([]);
  await page.keyboard.press("Enter");
  await control(calculator, "AllGroups").click();
  await expect(control(calculator, "GroupsTable")).toBeVisible();
  expect(await violations(page, rules)).toEqual([]);
}

function expectedTables() {
  return JSON.parse(fs.readFileSync(process.env.WEB_EXPECTED, "utf8"));
}

const FORMS = [
  {circuit: "water", form: "BrinForm", title: "brinapp"},
  {circuit: "second", form: "QuelForm", title: "tarlapp"},
];

module.exports = {test, expect, openPage, control, form, shown, expectedTables, FORMS,
                  axeAllowedErrors, violations, expectNoViolationsThroughout};
