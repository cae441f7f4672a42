// The page's browser tests: Debian's Chromium (never a downloaded browser), the
// page from build/web/ opened as a file and from a server on 127.0.0.1.
//   WEB_PAGE_DIR   the built page (default ../build/web)
//   WEB_EXPECTED   the expected tables as JSON (written by the build)
//   COOLCALC       the native coolcalc the batch is compared with
//   CHROMIUM       the browser (default /usr/bin/chromium)
"use strict";
const path = require("path");
const {defineConfig} = require("@playwright/test");

const pageDir = path.resolve(process.env.WEB_PAGE_DIR || path.join(__dirname, "..", "build", "web"));
const port = Number(process.env.WEB_PORT || 47819);
process.env.WEB_PAGE_DIR = pageDir;

const chromium = {
  browserName: "chromium",
  launchOptions: {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  },
  locale: "en-US",
  viewport: {width: 1000, height: 900},
};

module.exports = defineConfig({
  testDir: "tests",
  timeout: 60000,
  workers: 1,
  retries: 0,
  reporter: [["list"]],
  outputDir: path.join(pageDir, "..", "web-test-results"),
  // A passing test's files go (the batch's lists alone are over 400 MB); a
  // failing one's stay for a look.
  preserveOutput: "failures-only",
  projects: [
    {name: "file", use: {...chromium, baseURL: "file://" + pageDir + "/"}},
    // The server: every test that opens the page by its address runs here too.
    {name: "http", grep: /@both/, use: {...chromium, baseURL: `http://127.0.0.1:${port}/`}},
  ],
  webServer: {
    command: `node ${JSON.stringify(path.join(__dirname, "tools", "serve.js"))} ${JSON.stringify(pageDir)} ${port}`,
    url: `http://127.0.0.1:${port}/index.html`,
    reuseExistingServer: false,
    timeout: 120000,
  },
});
