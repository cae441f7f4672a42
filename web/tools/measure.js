// Hand measurements of the page (not a test): load time to the first results,
// one recalculation, and the bytes it loads (gzip).
//   node web/tools/measure.js build/web
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {chromium} = require("@playwright/test");

(async () => {
  const dir = path.resolve(process.argv[2] || "build/web");
  let gz = 0;
  for (const f of ["index.html", "style.css", "icon.svg", "core_wasm.js", "cooling_core.js",
                   ...fs.readdirSync(path.join(dir, "js")).map((n) => "js/" + n)]) {
    gz += zlib.gzipSync(fs.readFileSync(path.join(dir, f)), {level: 9}).length;
  }
  const browser = await chromium.launch({executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"]});
  const loads = [];
  for (let i = 0; i < 15; i++) {
    const page = await browser.newPage();
    await page.goto("file://" + dir + "/index.html");
    await page.locator("html[data-ready=true]").waitFor();
    loads.push(await page.evaluate(() => performance.now()));
    if (i < 14) await page.close();
    else {
      const per = await page.evaluate(() => {
        const c = CoolingPage.page.calculators[0];
        const n = 2000;
        const t = performance.now();
        for (let k = 0; k < n; k++) { c.spin.value = String(1 + (k % 6)); c.spinChanged(); }
        return (performance.now() - t) / n;
      });
      loads.sort((a, b) => a - b);
      console.log(`gzip total ${gz} B; ready (results shown) median ${loads[7].toFixed(1)} ms;` +
                  ` recalculation with its DOM updates and Все группы refresh ${(per * 1000).toFixed(0)} us`);
    }
  }
  await browser.close();
})();
