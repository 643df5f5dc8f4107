// The page in headless Chromium: golden transcripts, the console program's answers at 10^6, the
// stop button, the map of every bound, and no error on the browser's console.
//   node web_test.mjs --site DIR --golden DIR [--program SUMPROD] [--only GROUP] [--screenshot PNG]
// Exits with 77 (CTest's skip) when the page, puppeteer-core or Chromium is missing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

import {
  finished, launch, missing, openPage, serve, shownTranscript, startSearch,
} from './browser.mjs';

const { values: options } = parseArgs({
  options: {
    site: { type: 'string' },
    golden: { type: 'string' },
    program: { type: 'string' },
    only: { type: 'string' },
    screenshot: { type: 'string' },
  },
});
const site = resolve(options.site || 'site');
const why = missing(site);
if (why) {
  console.log(`SKIP: ${why}`);
  process.exit(77);
}

// Each group of checks, by name; --only runs one of them.
const groups = {};

// The transcript of every golden input equals the console program's output, and so does the
// saved file.
groups.golden = async ({ page, download }) => {
  const goldenDir = resolve(options.golden);
  const cases = readdirSync(goldenDir).filter((name) => name.endsWith('.in')).sort();
  assert.ok(cases.length > 0, `no golden inputs in ${goldenDir}`);
  for (const input of cases) {
    const name = input.slice(0, -3);
    const typed = readFileSync(join(goldenDir, input), 'utf8');
    const expected = readFileSync(join(goldenDir, `${name}.out`), 'utf8');
    await startSearch(page, typed);
    await finished(page);
    const shown = await page.$eval('#transcript', (element) => element.textContent);
    assert.equal(shown, expected, `${name}: the transcript differs from ${name}.out`);
    if (name === 'bound-100' || name === 'not-a-number') {
      assert.equal(await download(), expected, `${name}: the saved file differs`);
    }
  }
  // The field takes the text typed with the keyboard too, and Enter starts the search.
  await page.$eval('#bound', (field) => {
    field.value = '';
  });
  await page.type('#bound', '  +50');
  await page.keyboard.press('Enter');
  await finished(page);
  const shown = await page.$eval('#transcript', (element) => element.textContent);
  assert.equal(shown, readFileSync(join(goldenDir, 'bound-50.out'), 'utf8'));
};

// At 10^6 the summary, the transcript (head, solution blocks, tail) and the saved file agree
// with the console program.
groups.large = async ({ page, download }) => {
  assert.ok(options.program, '--program is needed for this group');
  const console = execFileSync(options.program, { input: '1000000\n', maxBuffer: 1 << 26 })
    .toString('utf8');
  await startSearch(page, '1000000');
  await finished(page);

  const solutions = [...console.matchAll(/^x= (\d+)\ty= (\d+)$/gm)].map((m) => `x = ${m[1]}, y = ${m[2]}`);
  const listed = await page.$$eval('#solutions li', (items) =>
    items.map((item) => item.textContent.replace(/ \(.*/, '')));
  assert.deepEqual(listed, solutions);
  const condition1 = (console.match(/cumple la condicion 1\.$/gm) || []).length;
  const counts = await page.$eval('#counts', (element) => element.textContent);
  assert.equal(counts.replace(/ sumas? cumplen? .*/, '').replace(/\./g, ''), String(condition1));
  assert.match(console, /La solucion w hasta SM = 1000000 es multiple\.\n\n\n$/);
  const verdict = await page.$eval('#verdict', (element) => element.textContent);
  assert.match(verdict, new RegExp(`es múltiple: ${solutions.length} pares`));

  // Read in order with its omitted lines, the transcript spells the console's text.
  const pieces = await shownTranscript(page);
  assert.ok(pieces.length >= 2 && pieces[pieces.length - 1].omitted > 0,
    'a transcript this long leaves lines out before its tail');
  let at = 0;
  for (const piece of pieces) {
    for (let lines = piece.omitted; lines > 0; --lines) {
      at = console.indexOf('\n', at) + 1;
      assert.ok(at > 0, 'more lines omitted than the output has');
    }
    assert.equal(console.slice(at, at + piece.text.length), piece.text);
    at += piece.text.length;
  }
  assert.equal(at, console.length, 'the tail reaches the end of the output');
  const shownText = pieces.map((piece) => piece.text).join('');
  assert.equal(shownText.split('Solucion posible!').length - 1, solutions.length);

  assert.equal(await download(), console, 'the saved file is the whole output');
};

// Stop ends a search at the largest bound mid-way; the next search runs as usual.
groups.stop = async ({ page }) => {
  await startSearch(page, '2147483647');
  await page.waitForFunction(
    () => document.getElementById('progress').value > 0 &&
      document.getElementById('transcript').textContent.includes('La suma w = '),
    { timeout: 60000, polling: 50 },
  );
  assert.equal(await page.$eval('#stop', (button) => button.disabled), false);
  await page.click('#stop');
  const state = await page.evaluate(() => ({
    run: document.getElementById('run').disabled,
    stop: document.getElementById('stop').disabled,
    progress: document.getElementById('progress-text').textContent,
    verdict: document.getElementById('verdict').textContent,
  }));
  assert.deepEqual(
    { run: state.run, stop: state.stop },
    { run: false, stop: true },
  );
  assert.match(state.progress, /^Detenida al [\d,]+ %\.$/);
  assert.match(state.verdict, /detenida/);
  const before = await page.$eval('#transcript', (element) => element.textContent);
  // Whatever the stopped worker had in flight never reaches the page.
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(await page.$eval('#transcript', (element) => element.textContent), before);
  assert.doesNotMatch(before, /La solucion w hasta SM/);

  await startSearch(page, '100');
  await finished(page);
  const shown = await page.$eval('#transcript', (element) => element.textContent);
  assert.equal(shown, readFileSync(join(resolve(options.golden), 'bound-100.out'), 'utf8'));
};

// The map: one bar per pair with its stretch of bounds, a tip on hover and focus, arrows moving
// between bars, and a chosen bound going to the field.
groups.map = async ({ page }) => {
  await page.waitForSelector('#map svg .bar', { timeout: 60000 });
  const bars = await page.$$eval('#map .bar', (elements) =>
    elements.map((bar) => bar.getAttribute('aria-label')));
  // The published facts: only (4, 13) from 66 to 1685, then (4, 61) from 1686, (16, 73) from
  // 1971, (16, 111) from 2523; (67, 82) from 4722 to 5486 and at no other bound.
  const facts = [
    'x = 4, y = 13 (w = 17): solución para SM de 66 a ',
    'x = 4, y = 61 (w = 65): solución para SM de 1686 a ',
    'x = 16, y = 73 (w = 89): solución para SM de 1971 a ',
    'x = 16, y = 111 (w = 127): solución para SM de 2523 a ',
    'x = 67, y = 82 (w = 149): solución para SM de 4722 a 5486',
  ];
  assert.ok(bars[0].startsWith(facts[0]), bars[0]);
  assert.ok(bars[1].startsWith(facts[1]), bars[1]);
  for (const fact of facts) {
    const pair = fact.slice(0, fact.indexOf(' (w'));
    const found = bars.filter((label) => label.startsWith(`${pair} (`));
    assert.equal(found.length, 1, `one bar for ${pair}`);
    assert.ok(found[0].startsWith(fact), found[0]);
  }
  assert.ok(bars.some((label) => label.includes('y más allá')), 'pairs lasting past the limit');

  // Keyboard: the map is one stop of the tab order; arrows move, Enter chooses the first bound.
  await page.$eval('#map .bar[tabindex="0"]', (bar) => bar.focus());
  assert.equal(await page.$eval('#map-tip', (tip) => tip.hidden), false);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#bound', (field) => field.value), '1686');
  assert.equal(await page.$$eval('#map .bar[tabindex="0"]', (found) => found.length), 1);

  // Pointer: the tip names the pair; a click chooses the bound under the pointer, within the bar.
  await page.$eval('#map', (element) => element.scrollIntoView({ block: 'center' }));
  const box = await (await page.$$('#map .bar'))[0].boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const tip = await page.$eval('#map-tip', (element) => element.textContent);
  assert.match(tip, /^x = 4, y = 13 \(w = 17\): solución para SM de 66 a .*SM = [\d.]+$/);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  const chosen = Number(await page.$eval('#bound', (field) => field.value));
  assert.ok(chosen >= 66 && chosen <= 1685 * 10, `chosen bound ${chosen}`);
  if (options.screenshot) {
    // The whole page in one tall window after a search, the pointer on one of the map's bars.
    await page.setViewport({ width: 1000, height: 2400 });
    await startSearch(page, '100000');
    await finished(page);
    const height = await page.evaluate(() =>
      Math.ceil(document.querySelector('main').getBoundingClientRect().bottom));
    const bar = await (await page.$$('#map .bar'))[6].boundingBox();
    await page.mouse.move(bar.x + bar.width / 4, bar.y + bar.height / 2);
    await page.screenshot({ path: options.screenshot, clip: { x: 0, y: 0, width: 1000, height } });
  }
};

const selected = options.only ? [options.only] : Object.keys(groups);
const { server, url } = await serve(site);
const { browser, close } = await launch();
let failures = 0;
try {
  for (const name of selected) {
    const downloads = mkdtempSync(join(tmpdir(), 'sumprod-downloads-'));
    const { page, errors } = await openPage(browser, url);
    await page.setViewport({ width: 1000, height: 900 });
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true,
    });
    // Presses the save button and answers the saved file's text, after checking its name.
    const download = async () => {
      const bound = await page.evaluate(() => document.getElementById('progress-text')
        .textContent.match(/SM = ([-\d.]+)/)[1].replace(/\./g, ''));
      let named = null;
      const name = (event) => {
        named = event.suggestedFilename;
      };
      cdp.on('Browser.downloadWillBegin', name);
      const done = new Promise((resolveDone, reject) => {
        const listen = (event) => {
          if (event.state === 'completed') {
            cdp.off('Browser.downloadProgress', listen);
            resolveDone(join(downloads, event.guid));
          } else if (event.state === 'canceled') {
            reject(new Error('download canceled'));
          }
        };
        cdp.on('Browser.downloadProgress', listen);
      });
      await page.click('#save');
      const file = await done;
      cdp.off('Browser.downloadWillBegin', name);
      assert.equal(named, `sumprod-${bound}.txt`);
      const text = readFileSync(file, 'utf8');
      rmSync(file, { force: true });
      return text;
    };
    try {
      await groups[name]({ page, download });
      assert.deepEqual(errors, [], 'errors on the browser console');
      console.log(`ok - ${name}`);
    } catch (error) {
      failures += 1;
      console.log(`not ok - ${name}\n${error.stack || error}`);
    } finally {
      await page.close();
      await cdp.detach();
      rmSync(downloads, { recursive: true, force: true });
    }
  }
} finally {
  await close();
  server.close();
}
console.log(`${selected.length - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
