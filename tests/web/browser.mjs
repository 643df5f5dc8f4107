// Serves the page's folder on 127.0.0.1 and drives it in headless Chromium, for the web tests and
// the web benchmark.
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const require = createRequire(import.meta.url);

export const CHROMIUM = process.env.SUMPROD_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Why the page cannot be tested here, or null when everything it needs is at hand.
export function missing(site) {
  if (!existsSync(join(site, 'index.html')) || !existsSync(join(site, 'sumprod.wasm'))) {
    return `the page is not built in ${site} (configure with -DSUMPROD_WEB=ON, which needs ` +
      'Emscripten, Debian package emscripten)';
  }
  try {
    require.resolve('puppeteer-core');
  } catch {
    return 'puppeteer-core is not installed (run npm ci in tests/web)';
  }
  if (!existsSync(CHROMIUM)) return `no Chromium at ${CHROMIUM} (Debian package chromium)`;
  return null;
}

// A static server of the folder on 127.0.0.1, on a free port.
export async function serve(site) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(site, path.endsWith('/') ? join(path, 'index.html') : path);
    if (!file.startsWith(site) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Headless Chromium with a fresh profile and nothing that reaches for the network.
export async function launch() {
  const puppeteer = require('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'sumprod-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`,
    ],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A new tab on the page; `errors` gathers whatever the browser's console reports as an error.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}

// Types the text into the field as a whole and presses the button.
export async function startSearch(page, typed) {
  await page.$eval('#bound', (field, text) => {
    field.value = text;
  }, typed);
  await page.click('#run');
}

// Waits until the search ends, and answers the text of its progress line.
export async function finished(page, timeout = 120000) {
  await page.waitForFunction(
    () => !document.getElementById('run').disabled && document.getElementById('verdict').textContent,
    { timeout, polling: 50 },
  );
  return page.$eval('#progress-text', (element) => element.textContent);
}

// The transcript as shown: kept text and notes of omitted lines, in order, as
// [{omitted, text}] pieces; the last is the tail.
export async function shownTranscript(page) {
  return page.evaluate(() => {
    const pieces = [];
    let current = { omitted: 0, text: '' };
    const visit = (node) => {
      if (node.nodeType === Node.TEXT_NODE) {
        current.text += node.data;
      } else if (node.classList.contains('omitted')) {
        if (!node.hidden) {
          pieces.push(current);
          current = { omitted: Number(node.dataset.lines), text: '' };
        }
      } else {
        node.childNodes.forEach(visit);
      }
    };
    document.getElementById('transcript').childNodes.forEach(visit);
    pieces.push(current);
    return pieces;
  });
}
