'use strict';
// Drives Debian's Firefox ESR for the page's tests through WebDriver BiDi, which
// Firefox speaks itself (puppeteer-core, pinned in package.json, downloads no
// browser). tests/web/firefox.py talks to it: one JSON request a line on stdin,
// one JSON answer a line on stdout, { ok, value } or { ok: false, error }.
const path = require('path');
const readline = require('readline');
const puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));

let browser = null;
let page = null;
let tabs = [];
let problems = [];  // console errors and warnings, and uncaught exceptions, since last asked

async function launch({ prefs, width, height }) {
  if (browser) await browser.close();
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    protocol: 'webDriverBiDi',
    extraPrefsFirefox: prefs,
  });
  page = await browser.newPage();
  tabs = [page];
  problems = [];
  watch(page);
  await page.setViewport({ width, height });
}
function watch(tab) {
  tab.on('console', function (message) {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(message.type() + ': ' + message.text());
  });
  tab.on('pageerror', function (error) { problems.push('uncaught: ' + error.message); });
}

async function centre(selector) {
  const element = await page.waitForSelector(selector);
  await element.scrollIntoView();
  const box = await element.boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

const commands = {
  launch,
  async goto({ url }) { await page.goto(url, { waitUntil: 'load' }); },
  async reload() { await page.reload({ waitUntil: 'load' }); },
  // The browser's own history steps. Between a link's address and the plain one they stay in
  // the page, and no load comes for puppeteer to wait for: the tests wait for what they expect.
  async back() { page.goBack({ timeout: 60000 }).catch(function () {}); },
  async forward() { page.goForward({ timeout: 60000 }).catch(function () {}); },
  async title() { return page.title(); },
  // An expression evaluated in the page as the remote end evaluates it: the
  // page's Content-Security-Policy does not apply to the test's own code.
  async evaluate({ expression }) { return page.evaluate(expression); },
  async click({ selector }) { await page.click(selector); },
  async focus({ selector }) { await page.focus(selector); },
  async hover({ selector }) {
    const [x, y] = await centre(selector);
    await page.mouse.move(x, y);
  },
  // The accessible name Firefox gives the element, among its label's text, its
  // aria-label and its own text: the one by which Firefox's accessibility tree
  // finds this very element (BiDi's accessibility locator); '' when none does.
  async accessibleName({ selector }) {
    const element = await page.waitForSelector(selector);
    const candidates = await element.evaluate(function (e) {
      return Array.from(e.labels || []).map(function (label) { return label.textContent; })
        .concat([e.getAttribute('aria-label') || '', e.textContent || '']).filter(Boolean);
    });
    for (const name of candidates) {
      for (const found of await page.$$('::-p-aria([name="' + name.replace(/"/g, '\\"') + '"])')) {
        if (await found.evaluate(function (a, b) { return a === b; }, element)) return name;
      }
    }
    return '';
  },
  async keyDown({ key }) { await page.keyboard.down(key); },
  async keyUp({ key }) { await page.keyboard.up(key); },
  // Tabs by their number in the order opened; the one driven is `page`.
  async openTab({ url }) {
    const tab = await browser.newPage();
    watch(tab);
    tabs.push(tab);
    page = tab;
    await page.goto(url, { waitUntil: 'load' });
    return tabs.length - 1;
  },
  async useTab({ index }) {
    page = tabs[index];
    await page.bringToFront();
  },
  async viewport({ width, height }) { await page.setViewport({ width, height }); },
  async preload({ source }) { await page.evaluateOnNewDocument(source); },
  async screenshot() { return page.screenshot({ encoding: 'base64' }); },
  async problems() {
    const found = problems;
    problems = [];
    return found;
  },
  async close() {
    if (browser) await browser.close();
    browser = null;
  },
};

const lines = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
lines.on('line', function (line) {
  queue = queue.then(async function () {
    const request = JSON.parse(line);
    let answer;
    try {
      const value = await commands[request.command](request);
      answer = { ok: true, value: value === undefined ? null : value };
    } catch (error) {
      answer = { ok: false, error: String(error && error.stack || error) };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  });
});
lines.on('close', function () {
  queue.then(function () { return commands.close(); }).then(function () { process.exit(0); });
});
