// Served over http(s) the page is an application to install (its manifest, the
// calculators' icon) that opens offline (its service worker keeps its files);
// opened as a file it has no service worker and works as ever.
"use strict";
const {test, expect, openPage, control, form, shown, expectedTables} = require("./fixtures");

const first = (table) => ({label: table[0].caption, actual: table[0].actual_power, rows: table[0].rows});

test("installable, then opened offline with the same results @both", async ({page, context, baseURL}) => {
  const expected = expectedTables();
  if (baseURL.startsWith("file:")) {
    const asked = [];
    page.on("request", (request) => asked.push(new URL(request.url()).pathname.split("/").pop()));
    await openPage(page);
    await page.waitForLoadState("load");
    expect(await shown(form(page, "BrinForm"))).toEqual(first(expected.water));
    expect(await page.evaluate(() => navigator.serviceWorker?.controller ?? null)).toBeNull();
    expect(asked).not.toContain("sw.js");
    return;
  }

  await openPage(page);
  // The manifest as the browser reads it, with nothing keeping the page from
  // being installed.
  const session = await context.newCDPSession(page);
  const manifest = await session.send("Page.getAppManifest");
  expect(manifest.url).toBe(new URL("manifest.webmanifest", baseURL).href);
  expect(manifest.errors).toEqual([]);
  const data = JSON.parse(manifest.data);
  expect(data.name).toBe("Расчет системы охлаждения дизеля");
  expect(data.lang).toBe("ru");
  // Its icons are the calculators' own, at the sizes they say.
  for (const icon of data.icons.filter((i) => i.type === "image/png")) {
    const response = await page.request.get(new URL(icon.src, manifest.url).href);
    expect(response.status(), icon.src).toBe(200);
    const png = await response.body();
    expect(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.src).toBe(icon.sizes);
  }
  const worker = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;  // active: activating or activated
    const active = registration.active;
    while (active.state === "activating") {
      await new Promise((resolve) => active.addEventListener("statechange", resolve, {once: true}));
    }
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
    }
    return {state: active.state, scope: registration.scope};
  });
  expect(worker).toEqual({state: "activated", scope: baseURL});
  const {installabilityErrors} = await session.send("Page.getInstallabilityErrors");
  // (A browser context of the tests is one the browser keeps nothing of.)
  expect(installabilityErrors.filter((e) => e.errorId !== "in-incognito")).toEqual([]);

  // Offline: the page again, each file from the service worker, the same
  // results; a link to the second calculator too.
  await context.setOffline(true);
  const responses = [];
  page.on("response", (response) => responses.push(response));
  await page.reload();
  await page.locator("html[data-ready=true]").waitFor();
  expect(await shown(form(page, "BrinForm"))).toEqual(first(expected.water));
  expect(responses.length).toBeGreaterThanOrEqual(8);
  expect(responses.filter((r) => !r.fromServiceWorker()).map((r) => r.url())).toEqual([]);

  const other = await context.newPage();
  await openPage(other, "#circuit=second&power=1000&drop=10&group=2");
  const second = form(other, "QuelForm");
  const row = expected.second[1];
  expect(await shown(second)).toEqual({label: row.caption, actual: row.actual_power, rows: row.rows});
  await control(second, "SpinEdit3").press("ArrowUp");
  await expect(control(second, "Label3")).toHaveText(expected.second[2].caption);
  await other.close();
  await context.setOffline(false);
});
