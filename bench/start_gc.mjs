// Full garbage collections on the page's main thread in the first 2 s after each start,
// and the time they took: each address opened in a fresh headless Chromium, in turn, traced.
//   node bench/start_gc.mjs RUNS URL [URL ...]   (puppeteer-core from bench/lighthouse,
//   installed by scripts/bench.sh; Debian's chromium)
import { createRequire } from 'module';
import os from 'os';
import path from 'path';
import fs from 'fs';

const require = createRequire(path.join(path.dirname(new URL(import.meta.url).pathname), 'lighthouse', 'package.json'));
const puppeteer = require('puppeteer-core');
const runs = Number(process.argv[2]);
const urls = process.argv.slice(3);
if (!(runs > 0) || urls.length === 0) {
  console.error('usage: node bench/start_gc.mjs RUNS URL [URL ...]');
  process.exit(2);
}
const taken = Object.fromEntries(urls.map(url => [url, []]));
for (let run = 0; run < runs; run++) {
  for (const url of urls) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'start-gc-'));
    const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: 'new',
                                             args: ['--no-sandbox', '--user-data-dir=' + profile] });
    try {
      const page = await browser.newPage();
      await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'loading'] });
      await page.goto(url, { waitUntil: 'load' });
      await new Promise(resolve => setTimeout(resolve, 2000));
      const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8')).traceEvents;
      // The page's main thread: the one that read its document.
      const parse = events.find(e => e.name === 'ParseHTML' && (e.args?.beginData?.url || '').startsWith(url));
      const full = events.filter(e => e.name === 'MajorGC' && e.ph === 'X' && e.pid === parse.pid && e.tid === parse.tid);
      taken[url].push({ count: full.length, ms: full.reduce((sum, e) => sum + e.dur, 0) / 1000 });
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
}
for (const url of urls) {
  console.log(`${url}: full collections ${taken[url].map(t => t.count).join(' ')}; ms ` +
              taken[url].map(t => t.ms.toFixed(1)).join(' '));
}
