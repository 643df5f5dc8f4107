// The page in headless Chromium: golden transcripts, the console program's answers at 10^6, the
// stop and save buttons, the map of every bound and its layout, the explanations beside the
// transcript, the other statements of the puzzle against the explaining and mapping programs, the
// other dialogues against the same, and no error on the browser's console.
//   node web_test.mjs --site DIR --golden DIR [--program SUMPROD] [--explain SUMPROD-EXPLICA]
//                     [--map SUMPROD-MAPA] [--only GROUP] [--screenshot PNG]
// When the page, puppeteer-core or Chromium is missing it exits with 77 (CTest's skip), or with 1
// under CI (CI=true), where a missing tool must not pass unseen.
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
    explain: { type: 'string' },
    map: { type: 'string' },
    only: { type: 'string' },
    screenshot: { type: 'string' },
  },
});
const site = resolve(options.site || 'site');
const why = missing(site);
if (why && process.env.CI === 'true') {
  console.log(`FAIL: ${why}`);
  process.exit(1);
} else if (why) {
  console.log(`SKIP: ${why}`);
  process.exit(77);
}

// The contrast ratio of two CSS colours given as rgb(...), as WCAG defines it.
function contrast(first, second) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// Whether an element is on screen with some text: shown, not only in the DOM.
const visibleText = (page, selector) => page.$eval(selector, (element) => {
  const box = element.getBoundingClientRect();
  return element.checkVisibility() && box.height > 0 ? element.textContent.trim() : '';
});

// Each group of checks, by name; --only runs one of them.
const groups = {};

// The program's verdict words as the summary writes them, with their accents.
const ACCENTED = {
  'es unica': 'es única', 'es multiple': 'es múltiple', 'no existe': 'no existe',
};

// What the page says it made of a golden input that is not just a bound (none for the others).
const BOUND_NOTES = {
  empty: 'El campo está vacío: se usa SM = 200.',
  'not-a-number': '«cien» no se puede leer como un entero de 32 bits: se usa SM = 200.',
  'out-of-range': '«99999999999» no se puede leer como un entero de 32 bits: se usa SM = 200.',
  'trailing-text': 'Se leyó SM = 100: lo que sigue al número («y mas») no se tiene en cuenta.',
};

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
    // The verdict in the program's own words, which the page takes from it.
    const [, words] = expected.match(/^La solucion w hasta SM = -?\d+ (.*)\.$/m);
    const verdict = await page.$eval('#verdict', (element) => element.textContent);
    assert.ok(verdict.includes(`, la solución ${ACCENTED[words]}`), `${name}: ${verdict}`);
    assert.equal(await visibleText(page, '#bound-read'), BOUND_NOTES[name] || '', name);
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
    items.map((item) => item.textContent.replace(/ \(.*/, '').replace(/\./g, '')));
  assert.deepEqual(listed, solutions);
  const condition1 = (console.match(/cumple la condicion 1\.$/gm) || []).length;
  const counts = await page.$eval('#counts', (element) => element.textContent);
  assert.equal(counts.replace(/ sumas? cumplen? .*/, '').replace(/\./g, ''), String(condition1));
  const [, words] = console.match(/La solucion w hasta SM = 1000000 (es multiple)\.\n\n\n$/);
  const verdict = await page.$eval('#verdict', (element) => element.textContent);
  assert.equal(verdict,
    `Hasta SM = 1.000.000, la solución ${ACCENTED[words]}: ${solutions.length} pares.`);

  // One format for every number the page shows: "." between groups from four digits on, as in
  // 1.000 and 10.000 (the transcript is the console's own text, left out).
  const shownNumbers = await page.evaluate(() => {
    const main = document.querySelector('main').cloneNode(true);
    main.querySelector('#transcript').remove();
    const texts = [];
    const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) texts.push(walker.currentNode.data);
    return texts.join('\n');
  });
  assert.ok(shownNumbers.includes('1.000.000'), 'grouped numbers');
  assert.doesNotMatch(shownNumbers, /\d{4}|\d \d{3}/, 'a number of four digits or more ungrouped');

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

  // The map goes to 10^6 too: the pairs still solutions there are the console's solutions.
  await page.waitForSelector('#map svg .bar', { timeout: 60000 });
  const lasting = await page.$$eval('#map .bar.lasting', (bars) =>
    bars.map((bar) => bar.getAttribute('aria-label').replace(/ \(w = .*/, '').replace(/\./g, ''))
      .sort());
  assert.deepEqual(lasting, solutions.slice().sort());
};

// Stop ends a search at the largest bound mid-way, with an estimate of the time left shown from
// its first seconds, long before its end; the next search runs as usual. Saving waits for text, and says so on the page.
groups.stop = async ({ page }) => {
  // Nothing to save before a search, nor after one stopped before the program wrote anything:
  // the button is disabled and the page says why, where touch and keyboard users see it too.
  const saveState = () => page.evaluate(() => {
    const save = document.getElementById('save');
    return { disabled: save.disabled, describedBy: save.getAttribute('aria-describedby') };
  });
  const cannotSave = async (when) => {
    assert.deepEqual(await saveState(), { disabled: true, describedBy: 'save-why' }, when);
    assert.notEqual(await visibleText(page, '#save-why'), '', `no reason shown ${when}`);
  };
  await cannotSave('before any search');
  await page.evaluate(() => {
    document.getElementById('run').click();
    document.getElementById('stop').click();
  });
  assert.equal(await page.$eval('#transcript', (element) => element.textContent), '');
  await cannotSave('after an instant stop');

  // What a search stopped soon after its first lines wrote can be saved (later, a search at the
  // largest bound soon writes past the 16 MiB the page keeps whole, and then says so instead).
  const firstLines = () => page.waitForFunction(
    () => document.getElementById('progress').value > 0 &&
      document.getElementById('transcript').textContent.includes('La suma w = '),
    { timeout: 60000, polling: 20 },
  );
  await startSearch(page, '2147483647');
  await firstLines();
  await page.click('#stop');
  assert.equal((await saveState()).disabled, false, await visibleText(page, '#save-why'));
  assert.equal(await visibleText(page, '#save-why'), '');

  await startSearch(page, '2147483647');
  await firstLines();
  await page.waitForFunction(
    () => /, quedan? /.test(document.getElementById('progress-text').textContent),
    { timeout: 60000, polling: 100 },
  );
  // The guess comes after a fixed time, so its share depends on the machine's speed: a search
  // at the largest bound takes minutes on any machine, and a quarter of it is far past a guess
  // made on time.
  const early = await page.$eval('#progress', (bar) => bar.value);
  assert.ok(early < 0.25, `the time left shows only at ${early * 100} %`);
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

// The map: one bar per pair with its stretch of bounds, lasting and vanished pairs told apart by
// shape, a tip on hover and focus, a focus ring unlike the hover, arrows moving between bars, a
// chosen bound going to the field; the summary pinned on a wide screen only, the map legible on a
// phone.
groups.map = async ({ page }) => {
  await page.waitForSelector('#map svg .bar', { timeout: 60000 });
  const bars = await page.$$eval('#map .bar', (elements) =>
    elements.map((bar) => bar.getAttribute('aria-label')));
  // The published facts: only (4, 13) from 66 to 1685, then (4, 61) from 1686, (16, 73) from
  // 1971, (16, 111) from 2523; (67, 82) from 4722 to 5486 and at no other bound.
  // The first four are solutions for every bound from their first on.
  const facts = [
    'x = 4, y = 13 (w = 17): solución para todo SM desde 66, para siempre',
    'x = 4, y = 61 (w = 65): solución para todo SM desde 1.686, para siempre',
    'x = 16, y = 73 (w = 89): solución para todo SM desde 1.971, para siempre',
    'x = 16, y = 111 (w = 127): solución para todo SM desde 2.523, para siempre',
    'x = 67, y = 82 (w = 149): solución para SM de 4.722 a 5.486',
  ];
  assert.ok(bars[0].startsWith(facts[0]), bars[0]);
  assert.ok(bars[1].startsWith(facts[1]), bars[1]);
  for (const fact of facts) {
    const pair = fact.slice(0, fact.indexOf(' (w'));
    const found = bars.filter((label) => label.startsWith(`${pair} (`));
    assert.equal(found.length, 1, `one bar for ${pair}`);
    assert.ok(found[0].startsWith(fact), found[0]);
  }
  assert.ok(bars.some((label) => label.endsWith('para siempre')), 'pairs lasting for ever');
  // (64, 309) is still a solution at the map's first limit, 10^6, and stops being one past it.
  assert.ok(bars.includes(
    'x = 64, y = 309 (w = 373): solución para SM de 187.494 a 1.739.765 (pasado el límite)'),
    'an end past the limit');

  // Pairs still solutions at the map's limit end in an arrow past their bar, the others in a cap
  // taller than theirs: told apart by shape, and by the colours of the README's chart.
  const ends = await page.$$eval('#map .bar', (elements) => elements.map((bar) => {
    const end = bar.nextElementSibling;
    const [b, e] = [bar.getBBox(), end.getBBox()];
    return {
      label: bar.getAttribute('aria-label'),
      lasting: /(para siempre|\(pasado el límite\))$/.test(bar.getAttribute('aria-label')),
      shape: ['arrow', 'cap'].find((name) => end.classList.contains(name)),
      past: e.x + e.width - (b.x + b.width),
      taller: e.height - b.height,
      fill: getComputedStyle(bar).fill,
    };
  }));
  for (const end of ends) {
    const expected = end.lasting
      ? { shape: 'arrow', past: true, fill: 'rgb(31, 95, 168)' }
      : { shape: 'cap', past: false, fill: 'rgb(208, 48, 32)' };
    assert.deepEqual({ shape: end.shape, past: end.past >= 5, fill: end.fill }, expected, end.label);
    if (!end.lasting) assert.ok(end.taller >= 4, `a cap as tall as its bar: ${end.label}`);
  }
  assert.ok(ends.some((end) => !end.lasting), 'pairs that vanish before the limit');

  // Keyboard: the map is one stop of the tab order; arrows move, Enter chooses the first bound.
  await page.$eval('#map .bar[tabindex="0"]', (bar) => bar.focus());
  assert.equal(await page.$eval('#map-tip', (tip) => tip.hidden), false);
  await page.keyboard.press('ArrowDown');
  // The focused bar wears a ring of 3:1 or more against the plot; the bar under the pointer, at
  // the same time, does not.
  const hovered = await (await page.$$('#map .bar'))[3].boundingBox();
  await page.mouse.move(hovered.x + hovered.width / 2, hovered.y + hovered.height / 2);
  const looks = await page.evaluate(() => {
    const focused = document.activeElement;
    const other = document.querySelectorAll('#map .bar')[3];
    const style = getComputedStyle(focused);
    return {
      focused: focused.getAttribute('aria-label').replace(/ \(.*/, ''),
      ring: style.outlineStyle,
      width: parseFloat(style.outlineWidth),
      colour: style.outlineColor,
      plot: getComputedStyle(document.querySelector('#map .plot')).fill,
      hoveredRing: other.matches(':hover') && getComputedStyle(other).outlineStyle,
    };
  });
  assert.equal(looks.focused, 'x = 4, y = 61');
  assert.ok(looks.ring !== 'none' && looks.width >= 2, `focus ring: ${looks.ring} ${looks.width}`);
  assert.ok(contrast(looks.colour, looks.plot) >= 3, `focus ring ${looks.colour} on ${looks.plot}`);
  assert.equal(looks.hoveredRing, 'none');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#bound', (field) => field.value), '1686');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('bar')), true,
    'the focus stays on the map');
  assert.equal(await page.$$eval('#map .bar[tabindex="0"]', (found) => found.length), 1);

  // Pointer: the tip names the pair; a click chooses the bound under the pointer, within the bar.
  await page.$eval('#map .bar', (element) => element.scrollIntoView({ block: 'center' }));
  const box = await (await page.$$('#map .bar'))[0].boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const tip = await page.$eval('#map-tip', (element) => element.textContent);
  assert.match(tip, /^x = 4, y = 13 \(w = 17\): solución para todo SM desde 66, para siempre\. SM = [\d.]+$/);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  const chosen = Number(await page.$eval('#bound', (field) => field.value));
  assert.ok(chosen >= 66 && chosen <= 1685 * 10, `chosen bound ${chosen}`);

  // On a wide screen the summary stays in view, and the skip link's target lands below it.
  await page.setViewport({ width: 1280, height: 900 });
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.focus('.skip');
  await page.keyboard.press('Enter');
  const wide = await page.evaluate(() => ({
    summary: document.getElementById('summary').getBoundingClientRect().bottom,
    heading: document.getElementById('transcript-title').getBoundingClientRect().top,
    position: getComputedStyle(document.getElementById('summary')).position,
  }));
  assert.equal(wide.position, 'sticky');
  assert.ok(wide.heading >= wide.summary, `heading at ${wide.heading}, summary to ${wide.summary}`);

  // On a phone the summary scrolls with the page, and the map is drawn again with rows and
  // labels to read and tap: bars 10 px high or more, rows 20, each row labelled with its pair
  // within it, and axis labels apart, below the rows and in the strip that stays over them.
  await page.setViewport({ width: 360, height: 740 });
  await page.waitForFunction(() => document.querySelector('#map svg').getBoundingClientRect().width < 360);
  // The 40th row into view, again until the strip is seen at the top: on a busy machine the map
  // may be drawn again for the phone after a first scroll, moving the row (the assertion below
  // says where the strip stayed).
  await page.waitForFunction(() => {
    document.querySelector('#map .pair:nth-of-type(40)').scrollIntoView({ block: 'center' });
    return Math.abs(document.querySelector('#map svg').getBoundingClientRect().top) <= 1;
  }, { timeout: 20000, polling: 100 }).catch(() => {});
  const narrow = await page.evaluate(() => {
    const [strip, chart] = document.querySelectorAll('#map svg');
    const area = chart.getBoundingClientRect();
    return {
      position: getComputedStyle(document.getElementById('summary')).position,
      bar: document.querySelector('#map .bar').getBoundingClientRect().height,
      row: document.querySelector('#map .row-hit').getBoundingClientRect().height,
      stripTop: strip.getBoundingClientRect().top,
      axes: [strip, chart].map((svg) => [...svg.querySelectorAll('.axis')].map((label) => {
        const box = label.getBoundingClientRect();
        return { left: box.left, right: box.right, height: box.height };
      })),
      rows: [...chart.querySelectorAll('.pair')].map((group) => {
        const row = group.querySelector('.row-hit').getBoundingClientRect();
        const label = group.querySelector('.label');
        const box = label.getBoundingClientRect();
        return {
          pair: `x = ${group.pair.x}, y = ${group.pair.y}`,
          label: label.textContent.replace(/\./g, '').replace(/^(\d+), (\d+)$/, 'x = $1, y = $2'),
          within: box.top >= row.top - 1 && box.bottom <= row.bottom + 1 &&
            box.left >= area.left && box.right <= area.right,
          height: box.height,
        };
      }),
    };
  });
  assert.ok(!['sticky', 'fixed'].includes(narrow.position), narrow.position);
  assert.ok(narrow.bar >= 10 && narrow.row >= 20, `bar ${narrow.bar} px, row ${narrow.row} px`);
  assert.ok(Math.abs(narrow.stripTop) <= 1, `the axis strip at ${narrow.stripTop} px`);
  for (const labels of narrow.axes) {
    assert.ok(labels.length >= 3 && labels.every((label) => label.height >= 12),
      JSON.stringify(labels));
    labels.slice(1).forEach((label, i) => assert.ok(label.left > labels[i].right));
  }
  for (const row of narrow.rows) {
    assert.deepEqual({ label: row.label, within: row.within, legible: row.height >= 12 },
      { label: row.pair, within: true, legible: true });
  }

  // A tap (a click, as a phone sends it) on a row picks its pair and the bound under the finger,
  // within its bar, and moves neither the page nor the focus (a phone would raise its keyboard);
  // the pair and its buttons are in view, and one of them runs that bound.
  const tapped = (await page.$$('#map .row-hit'))[40];
  await tapped.evaluate((row) => row.scrollIntoView({ block: 'center' }));
  const before = await tapped.boundingBox();
  await page.mouse.click(before.x + before.width * 0.95, before.y + before.height / 2);
  const picked = await tapped.evaluate((row) => {
    const { pair } = row.parentNode;
    const pick = document.getElementById('map-pick').getBoundingClientRect();
    return {
      top: row.getBoundingClientRect().top,
      focus: document.activeElement.id,
      bound: Number(document.getElementById('bound').value),
      pair,
      words: document.getElementById('map-pick-words').textContent,
      run: document.getElementById('map-run').textContent,
      inView: pick.top >= 0 && pick.bottom <= window.innerHeight,
    };
  });
  assert.ok(Math.abs(picked.top - before.y) < 1, `the row moved from ${before.y} to ${picked.top}`);
  assert.notEqual(picked.focus, 'bound');
  assert.ok(picked.bound >= picked.pair.from && picked.bound <= picked.pair.to, `${picked.bound}`);
  assert.ok(picked.words.replace(/\./g, '')
    .startsWith(`Elegido: x = ${picked.pair.x}, y = ${picked.pair.y} `),
    picked.words);
  assert.equal(picked.run.replace(/\./g, ''), `Resolver con SM = ${picked.bound}`);
  assert.ok(picked.inView, 'the pick is out of view');
  await page.click('#map-run');
  const progress = (await finished(page)).replace(/\./g, '');
  assert.ok(progress.startsWith(`Terminado hasta SM = ${picked.bound} `), progress);
  const summaryTop = await page.$eval('#summary', (element) => element.getBoundingClientRect().top);
  assert.ok(summaryTop >= 0 && summaryTop < 740, `the summary at ${summaryTop} px`);

  if (options.screenshot) {
    // The whole page in one tall window after a search, the pointer on one of the map's bars.
    await page.setViewport({ width: 1280, height: 2400 });
    await startSearch(page, '100000');
    await finished(page);
    const height = await page.evaluate(() =>
      Math.ceil(document.querySelector('main').getBoundingClientRect().bottom));
    // As tall as the page, so that the map's pick, which keeps to the foot of the window, is below
    // the map.
    await page.setViewport({ width: 1280, height });
    const bar = await (await page.$$('#map .bar'))[6].boundingBox();
    await page.mouse.move(bar.x + bar.width / 4, bar.y + bar.height / 2);
    await page.screenshot({ path: options.screenshot, clip: { x: 0, y: 0, width: 1280, height } });
  }
};

// The explaining program's lines for its arguments, each without the command it names (on the
// page, the sum is the link).
const explainedLines = (...args) => execFileSync(options.explain, args.map(String))
  .toString('utf8').trimEnd().split('\n')
  .map((line) => line.replace(/ \(sumprod-explica [^)]*\)/, '').trimStart());

// The explanation on show, once it is there: its heading, lines, links and where the focus is.
const shownExplanation = async (page) => {
  await page.waitForFunction(
    () => document.getElementById('explanation').dataset.state === 'shown', { polling: 20 });
  return page.evaluate(() => ({
    heading: document.getElementById('why-heading').textContent,
    lines: [...document.querySelectorAll('#explanation p')].map((p) => p.textContent),
    links: [...document.querySelectorAll('#explanation .why-link')].map((a) => a.textContent),
    focus: document.activeElement.id,
  }));
};

// Explanations: (4, 13) at 100 opens from the transcript, the field and the map, by pointer and by
// keyboard, as the explaining program writes it; a sum linked in it opens its own, and the one
// before comes back; a bad question in the field gets the program's words; a search under way goes
// on while an explanation is worked out.
groups.why = async ({ page }) => {
  assert.ok(options.explain, '--explain is needed for this group');
  const consoleLines = explainedLines;
  const shown = () => shownExplanation(page);
  // Empties the panel, so that each way of opening it is seen to fill it.
  const clear = () => page.evaluate(() => {
    const box = document.getElementById('explanation');
    box.textContent = '';
    delete box.dataset.state;
    document.getElementById('why-heading').textContent = '';
  });
  // Clicks an element as a reader would: scrolled into view first, as inside the transcript's box.
  const click = async (selector) => {
    const element = await page.$(selector);
    await element.evaluate((e) => e.scrollIntoView({ block: 'center' }));
    await element.click();
  };
  const typeQuestion = async (text) => {
    await page.$eval('#why-question', (field) => {
      field.value = '';
    });
    await page.type('#why-question', text);
  };

  await startSearch(page, '100');
  await finished(page);
  await page.waitForSelector('#map svg .bar', { timeout: 60000 });
  const pairButton = '#transcript .why-button[aria-label="Por qué: el par x = 4, y = 13"]';
  const ways = {
    'transcript, pointer': () => click(pairButton),
    'transcript, keyboard': async () => {
      // One stop of the tab order past the transcript's box; arrows move between its buttons.
      await page.focus('#transcript');
      await page.keyboard.press('Tab');
      const reached = () => page.$eval(pairButton, (button) => button === document.activeElement);
      for (let moves = 0; moves < 5 && !(await reached()); moves++) {
        await page.keyboard.press('ArrowDown');
      }
      await page.keyboard.press('Enter');
    },
    'field, pointer': async () => {
      await typeQuestion('4 13');
      await click('#why-run');
    },
    'field, keyboard': async () => {
      await typeQuestion(' 4  13 ');
      await page.keyboard.press('Enter');
    },
    'map, pointer': async () => {
      await click('#map .bar');
      await click('#map-why');
    },
    'map, keyboard': async () => {
      await page.$eval('#map .bar[tabindex="0"]', (bar) => bar.focus());
      await page.keyboard.press('Home');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
    },
  };
  const expected = consoleLines(100, 4, 13);
  for (const [way, openIt] of Object.entries(ways)) {
    await clear();
    await openIt();
    const explanation = await shown();
    assert.equal(explanation.heading, 'Por qué: el par x = 4, y = 13, con SM = 100', way);
    assert.deepEqual(explanation.lines, expected, way);
    // Reading starts at the explanation, wherever it was asked for.
    assert.equal(explanation.focus, 'why-heading', way);
  }

  // Its sums are links (and the pair that passes condition 2): 11 by keyboard, 23 by pointer, each
  // opening its own; the explanation before it comes back.
  assert.deepEqual((await shown()).links, ['4 + 13', '11', '23', '23', '35', '37', '27']);
  // From the heading: the explanation's box (to scroll it), its pair, its first sum.
  for (let presses = 0; presses < 3; presses++) await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), '11');
  await page.keyboard.press('Enter');
  let explanation = await shown();
  assert.equal(explanation.heading, 'Por qué: la suma w = 11, con SM = 100');
  assert.deepEqual(explanation.lines, consoleLines(100, 11));
  await click('#why-back');
  assert.deepEqual((await shown()).lines, expected);
  assert.equal(await page.$eval('#why-back', (button) => button.hidden), true);
  await click('#explanation .why-link[aria-label^="23:"]');
  assert.deepEqual((await shown()).lines, consoleLines(100, 23));
  // The browser's Back goes back within the page, to the explanation before, as "Volver" does.
  const address = page.url();
  await page.goBack();
  explanation = await shown();
  assert.equal(explanation.heading, 'Por qué: el par x = 4, y = 13, con SM = 100');
  assert.equal(page.url(), address);
  assert.ok((await page.$eval('#transcript', (element) => element.textContent)).includes('x= 4'));

  // On a desktop an explanation asked for from the foot of the screen comes into view whole,
  // below the pinned summary, not only its heading.
  await page.setViewport({ width: 1280, height: 900 });
  await page.$eval('#why-question', (field) => field.scrollIntoView({ block: 'end' }));
  await clear();
  await typeQuestion('17');
  await page.keyboard.press('Enter');
  await shown();
  const place = await page.evaluate(() => ({
    summary: document.getElementById('summary').getBoundingClientRect().bottom,
    heading: document.getElementById('why-heading').getBoundingClientRect().top,
    end: document.getElementById('explanation').getBoundingClientRect().bottom,
  }));
  assert.ok(place.heading >= place.summary && place.end <= 900, JSON.stringify(place));
  // There the transcript is a box of its own, with nothing to fold.
  assert.equal(await visibleText(page, '#transcript-fold'), '');

  // A bad question gets the program's words, beside the field; none is asked until it is right.
  for (const [typed, args] of [['4 4', [100, 4, 4]], ['3', [100, 3]], ['17 2', [100, 17, 2]]]) {
    let words = '';
    try {
      execFileSync(options.explain, args.map(String), { stdio: 'pipe' });
    } catch (error) {
      words = error.stderr.toString('utf8').trim().replace(/^sumprod-explica: /, '');
    }
    assert.notEqual(words, '', `${typed}: the console program takes it`);
    await typeQuestion(typed);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('why-error').hidden);
    const error = await page.evaluate(() => ({
      words: document.getElementById('why-error').textContent,
      invalid: document.getElementById('why-question').getAttribute('aria-invalid'),
    }));
    assert.deepEqual(error, { words, invalid: 'true' }, typed);
  }
  await typeQuestion('x');
  await page.keyboard.press('Enter');
  assert.notEqual(await visibleText(page, '#why-error'), '', 'a question that is no numbers');
  // A number past every bound, and a pair written as a decimal, are told what is wrong with them.
  for (const [typed, words] of [
    ['99999999999999999999', /^«99999999999999999999» es demasiado grande: .* 2\.147\.483\.647/],
    ['4,13', /^Escribe los números solo con cifras .*: «4,13» lleva una coma\.$/],
  ]) {
    await typeQuestion(typed);
    await page.keyboard.press('Enter');
    assert.match(await visibleText(page, '#why-error'), words, typed);
  }

  // The field asks at the bound of the explanation on show, and its label says which: here that
  // of a pair of the map explained at its first bound.
  await click('#map .bar[aria-label^="x = 4, y = 61 "]');
  await click('#map-why');
  explanation = await shown();
  assert.equal(explanation.heading, 'Por qué: el par x = 4, y = 61, con SM = 1.686');
  assert.equal(await page.$eval('#why-bound', (element) => element.textContent), '1.686');
  await typeQuestion('4 13');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() =>
    document.getElementById('why-heading').textContent.includes('x = 4, y = 13'));
  assert.deepEqual((await shown()).lines, consoleLines(1686, 4, 13));

  // On a phone the page scrolls as one, with no box scrolling inside it; the transcript's text is
  // as large as the page's small print, and every "por qué" and linked sum a 44 px target. A long
  // transcript is folded to its last lines, and its button unfolds it into the page.
  await page.setViewport({ width: 360, height: 740 });
  const fold = () => page.evaluate(() => {
    const box = document.getElementById('transcript');
    return {
      whole: box.clientHeight === box.scrollHeight,
      expanded: document.getElementById('transcript-fold').getAttribute('aria-expanded'),
    };
  });
  assert.deepEqual(await fold(), { whole: false, expanded: 'false' });
  await click('#transcript-fold');
  assert.deepEqual(await fold(), { whole: true, expanded: 'true' });
  await click('#transcript-fold');
  assert.deepEqual(await fold(), { whole: false, expanded: 'false' });
  await clear();
  // By keyboard: a pointer's click lands by coordinates, and the folded box may still be settling
  // where the button was a moment before.
  await page.focus(pairButton);
  await page.keyboard.press('Enter');
  await shown();
  const phone = await page.evaluate(() => {
    const size = (element) => {
      const box = element.getBoundingClientRect();
      return Math.min(box.width, box.height);
    };
    return {
      boxes: [...document.querySelectorAll('main *')].filter((element) =>
        ['auto', 'scroll'].includes(getComputedStyle(element).overflowY) &&
        element.scrollHeight > element.clientHeight)
        .map((element) => element.id || element.tagName),
      font: parseFloat(getComputedStyle(document.getElementById('transcript')).fontSize),
      targets: [...document.querySelectorAll('#transcript .why-button, #explanation .why-link')]
        .map(size),
      heading: document.getElementById('why-heading').getBoundingClientRect().top,
    };
  });
  assert.deepEqual(phone.boxes, []);
  assert.ok(phone.font >= 14, `transcript text ${phone.font} px`);
  assert.ok(phone.targets.length > 10 && phone.targets.every((size) => size >= 44),
    JSON.stringify(phone.targets));
  assert.ok(phone.heading >= 0 && phone.heading < 740, `the explanation at ${phone.heading} px`);

  // While a search runs at the largest bound, a question is answered at its bound, and the search
  // goes on.
  await startSearch(page, '2147483647');
  await page.waitForSelector('#transcript .why-button');
  await clear();
  await typeQuestion('4 13');
  await page.keyboard.press('Enter');
  explanation = await shown();
  assert.deepEqual(explanation.lines, consoleLines(2147483647, 4, 13));
  assert.equal(await page.$eval('#stop', (button) => button.disabled), false, 'the search goes on');
  await page.click('#stop');
};

// Another statement than the console program's, chosen with the keyboard: its transcript agrees
// sum by sum with the explaining program's verdicts under that statement, its summary and map with
// the mapping program's, a "por qué" with the explaining program's lines; past the page's largest
// bound it says so, and back on the console's statement the transcript is the console's again.
groups.statement = async ({ page }) => {
  assert.ok(options.explain && options.map, '--explain and --map are needed for this group');
  const output = (program, args) => execFileSync(program, args.map(String)).toString('utf8');
  // The text the page should write under the statement (the programs' options) at the bound: each
  // sum the explaining program finds meeting condition 1, and whether it has the solution.
  const expectedTranscript = (flags, words, lowest, bound) => {
    let text = `Enunciado: ${words}, con M = ${bound}.\n\n`;
    let solutions = 0;
    for (let w = 2 * lowest + 1; w <= 2 * bound - 1; w++) {
      const lines = output(options.explain, [...flags, bound, w]);
      if (!/^Condicion 1 \(.*: se cumple/m.test(lines)) continue;
      text += `La suma w = ${w} cumple la condicion 1.\n`;
      if (!/^La suma \d+ tiene solucion/.test(lines)) {
        text += `La suma w = ${w} no cumple la condicion 3.\n\n`;
        continue;
      }
      const [, x, y] = lines.match(/^ {2}(\d+) \+ (\d+): cumple la condicion 2/m).map(Number);
      solutions += 1;
      text += `\n******\nSolucion posible!\nx= ${x}\ty= ${y}\n` +
        `La suma w es = ${w}\ty el producto v = ${x * y}\n******\n\n`;
    }
    const verdict = ['no existe', 'es unica', 'es multiple'][Math.min(solutions, 2)];
    return `${text}\nLa solucion w hasta M = ${bound} ${verdict}.\n`;
  };
  // The bars of the map on show once it is drawn for bounds named `name`, and its limit.
  const drawnMap = async (name) => {
    await page.waitForFunction(
      (axis) => {
        const svg = document.querySelector('#map svg[aria-label]');
        return svg && svg.getAttribute('aria-label').includes(`cota ${axis} hasta`);
      },
      { timeout: 60000, polling: 50 }, name);
    return page.evaluate(() => ({
      limit: Number(document.querySelector('#map svg[aria-label]').getAttribute('aria-label')
        .match(/hasta ([\d.]+)$/)[1].replace(/\./g, '')),
      bars: [...document.querySelectorAll('#map .bar')].map((bar) => bar.getAttribute('aria-label')),
    }));
  };
  const transcriptText = () => page.$eval('#transcript', (element) => element.textContent);
  const verdictText = () => page.$eval('#verdict', (element) => element.textContent);
  const checked = () => page.$$eval('#statement-choice input:checked', (inputs) =>
    inputs.map((input) => input.parentElement.textContent.replace(/\s+/g, ' ').trim()));

  // The console's statement is the one chosen when the page opens.
  assert.deepEqual(await checked(), ['la suma menor que SM', '2', 'distintos']);

  // Each number up to M, chosen with the arrows on the first group's options.
  await page.focus('#statement-choice input[value="suma"]');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await checked(), ['cada número hasta M', '2', 'distintos']);
  assert.equal(await page.$eval('#bound-label', (label) => label.textContent),
    'Valor máximo de cada número, M (se sugiere 99)');
  await startSearch(page, '99');
  assert.match(await finished(page), /^Terminado hasta M = 99 en /);
  assert.equal(await transcriptText(),
    expectedTranscript(['--cada'], 'dos numeros distintos, cada uno de 2 a M', 2, 99));
  assert.equal(await verdictText(), 'Hasta M = 99, la solución es única: x = 4, y = 13.');

  // The map of that statement: each bar a pair's stretch of bounds, as the mapping program has
  // them up to the same limit.
  const map = await drawnMap('M');
  const lives = [...output(options.map, ['--cada', map.limit]).matchAll(
    /^x= (\d+)\ty= (\d+)\tw= (\d+)\tv= \d+\tdesde M = (\d+)\t(?:(para siempre)|hasta M = (\d+)( \(pasado el limite\))?)$/gm)];
  assert.ok(lives.length >= 2, `pairs on the map up to ${map.limit}`);
  assert.ok(lives.some((life) => life[5]), 'pairs lasting for ever');
  const format = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, '.');
  const expectedBars = lives.map(([, x, y, w, from, forever, to, past]) =>
    `x = ${format(x)}, y = ${format(y)} (w = ${format(w)}): solución ` + (forever
      ? `para todo M desde ${format(from)}, para siempre`
      : `para M de ${format(from)} a ${format(to)}${past ? ' (pasado el límite)' : ''}`));
  assert.deepEqual(map.bars.slice().sort(), expectedBars.sort());

  // "Por qué" from the transcript and from the map: the explaining program's lines under the
  // statement, at the bound searched.
  const explained = explainedLines('--cada', 99, 4, 13);
  for (const button of ['#transcript .why-button[aria-label="Por qué: el par x = 4, y = 13"]',
    '#map-why']) {
    await page.evaluate(() => {
      document.getElementById('explanation').textContent = '';
      delete document.getElementById('explanation').dataset.state;
    });
    if (button === '#map-why') {
      await page.$eval('#map .bar[aria-label^="x = 4, y = 13 "]', (bar) => bar.focus());
    }
    await page.$eval(button, (element) => element.click());
    const explanation = await shownExplanation(page);
    assert.equal(explanation.heading, 'Por qué: el par x = 4, y = 13, con M = 99', button);
    assert.deepEqual(explanation.lines, explained, button);
    // The pair that passes condition 2 and the sums, each a link under the same statement.
    assert.ok(explanation.links.includes('11'), button);
  }
  await page.click('#explanation .why-link[aria-label^="11:"]');
  const sum = await shownExplanation(page);
  assert.equal(sum.heading, 'Por qué: la suma w = 11, con M = 99');
  assert.deepEqual(sum.lines, explainedLines('--cada', 99, 11));

  // From 3, each number up to M = 200: the Tab key reaches the next group.
  await page.focus('#statement-choice input[value="cada"]');
  await page.keyboard.press('Tab');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await checked(), ['cada número hasta M', '3', 'distintos']);
  // Enter on an option runs the search; the focus leaves the options, disabled meanwhile, for
  // "Detener" and then "Resolver", as it does from the button.
  await page.$eval('#bound', (field) => {
    field.value = '200';
  });
  await page.keyboard.press('Enter');
  await finished(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'run');
  assert.equal(await transcriptText(), expectedTranscript(['--cada', '--menor', 3],
    'dos numeros distintos, cada uno de 3 a M', 3, 200));
  assert.equal(await verdictText(), 'Hasta M = 200, la solución es única: x = 13, y = 16.');

  // Past 10^7, where the other statements once stopped, the search goes on as the console's does.
  await startSearch(page, '10000001');
  await finished(page);
  assert.match(await verdictText(), /^Hasta M = 10\.000\.001, la solución es /);

  // Back on the console's statement, the console's text and map.
  await page.click('#statement-choice input[value="suma"]');
  await page.click('#statement-choice input[value="2"]');
  assert.deepEqual(await checked(), ['la suma menor que SM', '2', 'distintos']);
  await startSearch(page, '100');
  await finished(page);
  assert.equal(await transcriptText(),
    readFileSync(join(resolve(options.golden), 'bound-100.out'), 'utf8'));
  assert.ok((await drawnMap('SM')).bars[0].startsWith('x = 4, y = 13 (w = 17): solución para ' +
    'todo SM desde 66, para siempre'));
};

// Every text of the page speaks in the terms of the statement chosen, by keyboard, for each of the
// seven other than the console program's: the problem in the explaining program's words for it,
// and its bound named (M on each number, never SM) with its least and largest bound in the field's
// help, in the map's help, in the "por qué" help and in the field's errors; back on the console's
// statement, the console's texts again.
groups.terms = async ({ page }) => {
  assert.ok(options.explain, '--explain is needed for this group');
  // The explaining program's standard error for its arguments, without its name.
  const refusal = (args) => {
    try {
      execFileSync(options.explain, args.map(String), { stdio: 'pipe' });
    } catch (error) {
      return error.stderr.toString('utf8').trim().replace(/^sumprod-explica: /, '');
    }
    assert.fail(`sumprod-explica ${args.join(' ')} answered`);
  };
  // The texts on show, their spaces folded: the problem, the helps, and all the page says but the
  // options (which name every statement) and the transcript (the program's own text).
  const texts = () => page.evaluate(() => {
    const fold = (text) => text.replace(/\s+/g, ' ').trim();
    const shown = (element) => (element.checkVisibility() ? fold(element.textContent) : '');
    const skipped = document.querySelectorAll('#statement-choice, #transcript');
    const words = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (parent.closest('script') || [...skipped].some((e) => e.contains(parent))) continue;
      if (parent.checkVisibility()) words.push(node.data);
    }
    return {
      problem: shown(document.querySelector('[aria-labelledby="statement-title"]')),
      help: shown(document.getElementById('statement-help')),
      map: shown(document.getElementById('map-help')),
      why: shown(document.getElementById('why-help')),
      all: fold(words.join(' ')),
    };
  });
  // The field's error for a question typed there and sent with Enter.
  const fieldError = async (typed) => {
    await page.$eval('#why-question', (field) => {
      field.value = '';
    });
    await page.type('#why-question', typed);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('why-error').hidden,
      { polling: 20 });
    return page.$eval('#why-error', (element) => element.textContent);
  };
  const withoutAccents = (text) => text.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
  // Each option pressed on with the arrows, from the one checked in its group.
  const toggle = async (name) => {
    await page.focus(`#statement-choice input[name="${name}"]:checked`);
    await page.keyboard.press('ArrowDown');
  };

  // A worker has loaded (the map is drawn), so the page knows the limits the module gives.
  await page.waitForSelector('#map svg .bar', { timeout: 60000 });
  const consoleTexts = await texts();
  assert.match(consoleTexts.problem, /cuya suma es menor que SM/);
  // One option changed at a time, through all seven other statements and back to the console's.
  for (const name of ['iguales', 'desde', 'iguales', 'cota', 'iguales', 'desde', 'iguales']) {
    await toggle(name);
    const [cota, desde, iguales] = await page.$$eval('#statement-choice input:checked',
      (inputs) => inputs.map((input) => input.value));
    const each = cota === 'cada';
    const flags = [...(each ? ['--cada'] : []), ...(desde === '3' ? ['--menor', 3] : []),
      ...(iguales === 'si' ? ['--iguales'] : [])];
    const bound = each ? 'M' : 'SM';
    const shown = await texts();
    // The problem says what the explaining program says the statement allows, after "x e y".
    const [, allowed] = execFileSync(options.explain, [...flags, 100, 4, 13].map(String))
      .toString('utf8').match(/^.* \((dos numeros.*)\)\.$/m);
    const tail = allowed.replace(/^dos numeros,? /, '');
    assert.ok(withoutAccents(shown.problem).includes(`x e y, ${tail}`),
      `${flags.join(' ')}: ${shown.problem}`);
    if (each) assert.doesNotMatch(shown.all, /\bSM\b/, flags.join(' '));
    assert.ok(!shown.all.includes('exactamente la salida del programa de consola'),
      flags.join(' '));
    // The least bound with a pair, as the explaining program refuses the one below it.
    const [, least] = refusal([...flags, 1, 4, 13]).match(/ debe estar entre (\d+) y /);
    // The console's largest bound under every statement.
    assert.ok(shown.help.includes(`${bound} = 10.000.000`) &&
      shown.help.includes('el máximo, 2.147.483.647') &&
      shown.help.includes(`${bound} menor que ${least}`), `${flags.join(' ')}: ${shown.help}`);
    assert.ok(shown.map.includes(`${bound} = 1.000.000`) && !shown.map.includes('10.000.000'),
      `${flags.join(' ')}: ${shown.map}`);
    assert.ok(!shown.why.includes('dos primos') && each === shown.why.includes('condición 01'),
      `${flags.join(' ')}: ${shown.why}`);
    assert.equal(await fieldError('4 13'), `Primero resuelve con un ${bound}: las preguntas se ` +
      `hacen con el ${bound} de la última búsqueda.`, flags.join(' '));
    const huge = await fieldError('99999999999');
    assert.ok(huge.startsWith('«99999999999» es demasiado grande: ') &&
      new RegExp(`\\b${bound}\\b.* 2\\.147\\.483\\.647`).test(huge), `${flags.join(' ')}: ${huge}`);
  }
  await toggle('cota');
  assert.deepEqual(await page.$$eval('#statement-choice input:checked',
    (inputs) => inputs.map((input) => input.value)), ['suma', '2', 'no']);
  // The whole page but the map, which is worked out afresh.
  const { all, ...back } = await texts();
  for (const words of ['Escribe SM y pulsa Resolver.', 'con SM = el de la última búsqueda',
    'La transcripción es exactamente la salida del programa de consola.']) {
    assert.ok(all.includes(words), words);
  }
  assert.deepEqual(back, (({ all: _, ...rest }) => rest)(consoleTexts));
  assert.equal(await fieldError('4 13'), 'Primero resuelve con un SM: las preguntas se hacen con ' +
    'el SM de la última búsqueda.');
  assert.match(await fieldError('99999999999'),
    /^«99999999999» es demasiado grande: .*SM.* 2\.147\.483\.647\.$/);
};

// The dialogues other than the classic one, chosen and written with the keyboard: what each leaves
// at its bound is what `sumprod-explica --dialogo` writes, with the verdict; "por qué" of a pair,
// from the field and from the transcript, is its explanation; the map's bars are
// `sumprod-mapa --dialogo --csv`'s pairs and stretches up to the same limit; a dialogue that cannot
// be read shows the program's words beside it; numbers from 1 are offered under a dialogue only.
groups.dialogue = async ({ page }) => {
  assert.ok(options.explain && options.map, '--explain and --map are needed for this group');
  const explained = (args) => execFileSync(options.explain, args.map(String)).toString('utf8');
  const checked = () => page.$$eval(
    '#dialogue-choice input:checked, #statement-choice input:checked', (inputs) => inputs.map((input) => input.value));
  const format = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, '.');
  // The bars of the map once drawn, and its limit.
  const drawnMap = async () => {
    await page.waitForFunction(() => document.getElementById('map-status').hidden &&
      document.querySelector('#map svg[aria-label]'), { timeout: 120000, polling: 50 });
    return page.evaluate(() => ({
      limit: Number(document.querySelector('#map svg[aria-label]').getAttribute('aria-label')
        .match(/hasta ([\d.]+)$/)[1].replace(/\./g, '')),
      bars: [...document.querySelectorAll('#map .bar')].map((bar) => bar.getAttribute('aria-label')),
    }));
  };
  // The bars the mapping program's CSV gives: a pair still left at the limit has no "hasta".
  const expectedBars = (flags, text, limit, name) => {
    const csv = execFileSync(options.map, [...flags, '--csv', '--dialogo', text, limit]
      .map(String)).toString('utf8').trim().split('\n').slice(1);
    return csv.map((row) => {
      const [x, y, w, , from, to, last] = row.split(',');
      return `x = ${x}, y = ${y} (w = ${w}): solución para ${name} de ${format(from)} a ` +
        `${format(to || last)}${to === '' ? ', la última cota del mapa' : ''}`;
    }).sort();
  };
  // Sends a question to the "por qué" field with the keyboard, and answers the explanation shown.
  const ask = async (x, y) => {
    await page.$eval('#why-question', (field) => {
      field.value = '';
    });
    await page.focus('#why-question');
    await page.keyboard.type(`${x} ${y}`);
    await page.evaluate(() => {
      delete document.getElementById('explanation').dataset.state;
    });
    await page.keyboard.press('Enter');
    return shownExplanation(page);
  };
  const selectAll = async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('a');
    await page.keyboard.up('Control');
  };
  const controlEnter = async () => {
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
  };

  await page.waitForSelector('#map svg .bar', { timeout: 60000 });
  assert.equal(await page.$eval('#from-one', (label) => label.checkVisibility()), false);
  const cases = [
    { choose: 'p-primero', flags: [], name: 'SM', bound: 100,
      text: 'P no sabe; S sabia que P no sabia; P sabe; S sabe', left: [4, 13], removed: [2, 15],
      statement: ['suma', '2', 'no'] },
    { choose: 'rondas', flags: ['--menor', 1, '--cada', '--iguales'], name: 'M', bound: 99,
      text: '7 veces (P no sabe; S no sabe); P sabe', left: [77, 84], removed: [1, 1],
      statement: ['cada', '1', 'si'] },
    // Written line by line under the statement the rounds left chosen, at another bound.
    { choose: 'otro', flags: ['--menor', 1, '--cada', '--iguales'], name: 'M', bound: 9,
      text: '4 veces (P no sabe; S no sabe)\nP sabe', left: [2, 8], removed: [3, 3],
      statement: ['cada', '1', 'si'] },
  ];
  for (const c of cases) {
    const what = `${c.choose}: ${c.text}`;
    await page.focus('#dialogue-choice input:checked');
    await page.keyboard.press('ArrowDown');
    assert.equal((await checked())[0], c.choose, what);
    assert.deepEqual((await checked()).slice(1), c.statement, what);
    assert.equal(await page.$eval('#from-one', (label) => label.checkVisibility()), true, what);
    if (c.choose === 'otro') {
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'dialogue-text');
      await selectAll();
      await page.keyboard.type(c.text);
      await page.focus('#bound');
      await selectAll();
      await page.keyboard.type(String(c.bound));
      await page.keyboard.press('Enter');
    } else {
      // The dialogue comes with its bound; Enter on the option says it there.
      assert.equal(await page.$eval('#bound', (field) => field.value), String(c.bound), what);
      await page.keyboard.press('Enter');
    }
    await finished(page);
    const args = [...c.flags, '--dialogo', c.text, c.bound];
    assert.equal(await page.$eval('#transcript', (element) => element.textContent),
      explained(args), what);
    const [x, y] = c.left;
    assert.equal(await page.$eval('#verdict', (element) => element.textContent),
      `Con ${c.name} = ${c.bound}, tras el diálogo, la solución es única: x = ${x}, y = ${y}.`,
      what);
    assert.equal(await page.$eval('#counts', (element) => element.textContent),
      'Tras el diálogo queda 1 par.', what);

    // "Por qué" of the pair left and of one removed, from the field, and of the pair left from
    // its line of the transcript.
    for (const [a, b] of [c.left, c.removed]) {
      const shown = await ask(a, b);
      assert.equal(shown.heading, `Por qué: el par x = ${a}, y = ${b}, con ${c.name} = ${c.bound}`,
        what);
      assert.deepEqual(shown.lines, explained([...args, a, b]).trimEnd().split('\n'), what);
    }
    await page.evaluate(() => {
      delete document.getElementById('explanation').dataset.state;
    });
    await page.focus(`#transcript .why-button[aria-label="Por qué: el par x = ${x}, y = ${y}"]`);
    await page.keyboard.press('Enter');
    assert.deepEqual((await shownExplanation(page)).lines,
      explained([...args, x, y]).trimEnd().split('\n'), what);
    // A sum is no question for a dialogue: the module says so.
    await page.$eval('#why-question', (field) => {
      field.value = '11';
    });
    await page.focus('#why-question');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('why-error').hidden,
      { polling: 20 });
    assert.equal(await page.$eval('#why-error', (element) => element.textContent),
      'con un dialogo se pregunta por un par x y.', what);

    const map = await drawnMap();
    assert.deepEqual(map.bars.slice().sort(), expectedBars(c.flags, c.text, map.limit, c.name),
      what);
    // The pair left, focused on the map, explained from the button under it at the bound searched.
    await page.$eval(`#map .bar[aria-label^="x = ${x}, y = ${y} "]`, (bar) => bar.focus());
    await page.evaluate(() => {
      delete document.getElementById('explanation').dataset.state;
    });
    await page.focus('#map-why');
    await page.keyboard.press('Enter');
    const fromMap = await shownExplanation(page);
    assert.equal(fromMap.heading, `Por qué: el par x = ${x}, y = ${y}, con ${c.name} = ${c.bound}`,
      what);
    assert.deepEqual(fromMap.lines, explained([...args, x, y]).trimEnd().split('\n'), what);
  }

  // A dialogue that cannot be read: the engine's words beside it, from Control + Enter there, in
  // the verdict too, and no map.
  const bad = 'S no sabe\nS sabee';
  let refusal = '';
  try {
    execFileSync(options.explain, ['--dialogo', bad, '100'], { stdio: 'pipe' });
  } catch (error) {
    refusal = error.stderr.toString('utf8').trim().replace(/^sumprod-explica: /, '');
  }
  assert.match(refusal, /^el dialogo no se entiende en el anuncio 2 /);
  await page.focus('#dialogue-text');
  await selectAll();
  await page.keyboard.type(bad);
  await controlEnter();
  await finished(page);
  assert.equal(await visibleText(page, '#dialogue-error'), refusal);
  assert.equal(await page.$eval('#dialogue-text', (area) => area.getAttribute('aria-invalid')),
    'true');
  assert.equal(await page.$eval('#verdict', (element) => element.textContent), refusal);
  await page.waitForFunction(() => document.getElementById('map-status').textContent ===
    'No hay mapa: ' + document.getElementById('dialogue-error').textContent, { polling: 50 });
  // The focus is back in the dialogue, to mend it; written again, the words go.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'dialogue-text');
  await page.keyboard.press('Backspace');
  assert.equal(await visibleText(page, '#dialogue-error'), '');

  // Back on the classic dialogue, numbers from 1 are no longer offered, and from 1 goes back to 2.
  await page.focus('#dialogue-choice input:checked');
  // From the last option, the arrow wraps to the first.
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await checked(), ['clasico', 'cada', '2', 'si']);
  assert.equal(await page.$eval('#from-one', (label) => label.checkVisibility()), false);
  assert.equal(await visibleText(page, '#dialogue-compose'), '');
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
