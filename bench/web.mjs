// Benchmark of the page in headless Chromium: the size of its files, the time of a search at
// 10^7 against the console program, how soon the first lines show, and a minute at the largest
// bound (progress, memory, how long the page's own thread ever waits).
//   node bench/web.mjs --site build-web/site --program build/sumprod [--minute 60]
// Needs `npm ci` in tests/web (puppeteer-core) and Chromium. Time nothing while the machine is busy.
import { execFileSync, spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { launch, missing, openPage, serve } from '../tests/web/browser.mjs';

const { values: options } = parseArgs({
  options: {
    site: { type: 'string', default: 'build-web/site' },
    program: { type: 'string', default: 'build/sumprod' },
    minute: { type: 'string', default: '60' },
    runs: { type: 'string', default: '3' },
  },
});
const site = resolve(options.site);
const why = missing(site);
if (why) {
  console.error(why);
  process.exit(1);
}
const runs = Number(options.runs);
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Sizes: everything the page needs, as served and gzipped.
console.log('| file | bytes | gzip -9 |\n|---|---:|---:|');
let total = 0;
let totalGzip = 0;
for (const name of readdirSync(site).sort()) {
  const data = readFileSync(join(site, name));
  const packed = gzipSync(data, { level: 9 }).length;
  total += data.length;
  totalGzip += packed;
  console.log(`| ${name} | ${data.length} | ${packed} |`);
}
console.log(`| all | ${total} | ${totalGzip} |\n`);

// The console program at 10^7, output to /dev/null, on its default threads.
const consoleTimes = [];
for (let i = 0; i < runs; ++i) {
  const started = process.hrtime.bigint();
  const result = spawnSync(resolve(options.program), {
    input: '10000000\n', stdio: ['pipe', 'ignore', 'inherit'],
  });
  if (result.status !== 0) throw new Error(`${options.program} exited with ${result.status}`);
  consoleTimes.push(Number(process.hrtime.bigint() - started) / 1e9);
}

const { server, url } = await serve(site);
const { browser, close } = await launch();

// One search from the press of the button: when the first lines and the verdict show.
async function timedSearch(page, typed, { waitForEnd = true } = {}) {
  // The map's worker and the spare worker are idle before anything is timed.
  await page.waitForSelector('#map svg', { timeout: 120000 });
  await page.waitForFunction(() => !document.getElementById('run').disabled);
  await new Promise((done) => setTimeout(done, 500));
  await page.evaluate((text) => {
    const transcript = document.getElementById('transcript');
    const verdict = document.getElementById('verdict');
    window.benchTimes = { first: null, end: null };
    const observer = new MutationObserver(() => {
      const now = performance.now();
      if (window.benchTimes.first === null && transcript.textContent.length > 0) {
        window.benchTimes.first = now - window.benchTimes.started;
      }
      if (verdict.textContent && window.benchTimes.end === null) {
        window.benchTimes.end = now - window.benchTimes.started;
      }
    });
    observer.observe(transcript, { childList: true, subtree: true, characterData: true });
    observer.observe(verdict, { childList: true, subtree: true, characterData: true });
    document.getElementById('bound').value = text;
    window.benchTimes.started = performance.now();
    document.getElementById('run').click();
  }, typed);
  await page.waitForFunction(() => window.benchTimes.first !== null, { timeout: 60000 });
  if (waitForEnd) {
    await page.waitForFunction(() => window.benchTimes.end !== null, { timeout: 600000, polling: 100 });
  }
  return page.evaluate(() => window.benchTimes);
}

const pageTimes = [];
const firstLines = {};
for (let i = 0; i < runs; ++i) {
  const { page } = await openPage(browser, url);
  const times = await timedSearch(page, '10000000');
  pageTimes.push(times.end / 1000);
  (firstLines['10000000'] ||= []).push(times.first);
  await page.close();
}
for (const bound of ['100', '1000000', '2147483647']) {
  const { page } = await openPage(browser, url);
  const times = await timedSearch(page, bound, { waitForEnd: bound !== '2147483647' });
  (firstLines[bound] ||= []).push(times.first);
  await page.close();
}

console.log('| bound 10^7 | median of ' + runs + ' |\n|---|---:|');
console.log(`| console program (${consoleTimes.map((t) => t.toFixed(2)).join(', ')} s) | ${median(consoleTimes).toFixed(2)} s |`);
console.log(`| page, button to verdict (${pageTimes.map((t) => t.toFixed(2)).join(', ')} s) | ${median(pageTimes).toFixed(2)} s |`);
console.log(`| page / console | ${(median(pageTimes) / median(consoleTimes)).toFixed(2)} |\n`);
console.log('| bound | first lines after the button |\n|---:|---:|');
for (const [bound, times] of Object.entries(firstLines)) {
  console.log(`| ${bound} | ${median(times).toFixed(0)} ms |`);
}

// A minute at the largest bound: the share done, the memory of every Chromium process, the
// page's JavaScript heap, and the longest wait of a 100 ms timer on the page's thread.
// The resident memory of the largest Chromium process: the renderer that runs the page and its
// workers (the WebAssembly memory included).
const rss = () => {
  const out = execFileSync('ps', ['-C', 'chromium', '-o', 'rss=']).toString();
  return Math.max(...out.split('\n').filter(Boolean).map(Number)) / 1024;
};
const { page } = await openPage(browser, url);
await page.waitForSelector('#map svg', { timeout: 120000 });
await new Promise((done) => setTimeout(done, 500));
await page.evaluate(() => {
  window.benchLag = 0;
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    window.benchLag = Math.max(window.benchLag, now - last - 100);
    last = now;
  }, 100);
  document.getElementById('bound').value = '2147483647';
  document.getElementById('run').click();
});
const minute = Number(options.minute);
console.log('\n| seconds | done | renderer RSS | page JS heap | transcript shown | longest timer delay |');
console.log('|---:|---:|---:|---:|---:|---:|');
for (let second = 10; second <= minute; second += 10) {
  await new Promise((done) => setTimeout(done, 10000));
  const probe = await page.evaluate(() => ({
    share: document.getElementById('progress').value,
    lag: window.benchLag,
    shown: document.getElementById('transcript').textContent.length,
  }));
  const metrics = await page.metrics();
  console.log(`| ${second} | ${(probe.share * 100).toFixed(2)} % | ${rss().toFixed(0)} MiB | ` +
    `${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MiB | ${(probe.shown / 1048576).toFixed(2)} MiB | ` +
    `${probe.lag.toFixed(0)} ms |`);
}
await page.click('#stop');
const stopped = await page.$eval('#progress-text', (element) => element.textContent);
console.log(`\nafter Stop: "${stopped}"`);
await page.close();
await close();
server.close();
