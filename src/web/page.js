// The page's own script: one worker per search, the transcript as it streams in, the progress and
// summary, saving the transcript, and the chart of the map of every bound.
'use strict';

const byId = (id) => document.getElementById(id);
const numberFormat = new Intl.NumberFormat('es-ES');
const formatNumber = (n) => numberFormat.format(n);

// The map is drawn up to this bound when the page opens, and up to the bound of
// the last search when that is larger, up to the second limit (the map takes
// about as long as the search there).
const MAP_LIMIT = 1000000;
const MAP_LARGEST_LIMIT = 10000000;

// --- Workers -------------------------------------------------------------------------------

// A worker loading the module; `ready` resolves once it can take its one request.
function startWorker() {
  let worker;
  try {
    worker = new Worker('worker.js');
  } catch (error) {
    const failed = Promise.reject(error);
    failed.catch(() => {});
    return { worker: null, ready: failed };
  }
  const ready = new Promise((resolve, reject) => {
    const listen = (event) => {
      if (event.data.type === 'ready') {
        worker.removeEventListener('message', listen);
        resolve(worker);
      } else if (event.data.type === 'failed') {
        reject(new Error(event.data.what));
      }
    };
    worker.addEventListener('message', listen);
    worker.addEventListener('error', (event) => reject(new Error(event.message)));
  });
  // A failure is reported by whoever uses the worker.
  ready.catch(() => {});
  return { worker, ready };
}

// Kept loaded ahead, so that a search starts the moment it is asked for.
let spare = startWorker();

// Browsers run no worker from a page opened as a file.
const OPENED_AS_FILE = location.protocol === 'file:';
const AS_FILE_WORDS =
  'Esta página no funciona abierta como archivo: sírvela, por ejemplo con ' +
  '"python3 -m http.server" en su carpeta, y ábrela en http://localhost:8000/.';
if (OPENED_AS_FILE) byId('progress-text').textContent = AS_FILE_WORDS;

// --- The transcript ------------------------------------------------------------------------

const transcriptBox = byId('transcript');
const keptBox = byId('kept');
const tailNote = byId('tail-note');
const tailBox = byId('tail');

// The note standing for lines left out of the transcript.
function omittedText(lines) {
  return lines === 1
    ? '[... 1 línea omitida ...]\n'
    : `[... ${formatNumber(lines)} líneas omitidas ...]\n`;
}

// Blocks of the transcript hold about this much text (some 300 lines), so
// that scrolling lays out only a few of them at a time.
const BLOCK_BYTES = 16384;

// One block of the transcript's text.
function textBlock(text) {
  const block = document.createElement('div');
  block.textContent = text;
  return block;
}

// What the transcript keeps of the current search; rendered once per frame.
const transcript = {
  pending: [], // text messages not yet on screen
  wholeChunks: [], // the whole text, while it stays small enough to save
  wholeDropped: false,
  frame: 0,
  open: null, // the block holding an unfinished last line

  // Empties the box for a new search.
  reset() {
    this.pending = [];
    this.wholeChunks = [];
    this.wholeDropped = false;
    this.open = null;
    this.follow = true;
    this.scrolledTo = 0;
    keptBox.textContent = '';
    tailNote.textContent = '';
    tailNote.hidden = true;
    tailBox.textContent = '';
  },

  // Takes one flush of the program's output; the screen follows at the next frame.
  receive(message) {
    if (message.wholeDropped) {
      this.wholeDropped = true;
      this.wholeChunks = [];
    } else if (!this.wholeDropped && message.whole) {
      this.wholeChunks.push(message.whole);
    }
    this.pending.push(message);
    if (!this.frame) this.frame = requestAnimationFrame(() => this.render());
  },

  // Puts every pending message on screen, following the end unless the reader scrolled up.
  render() {
    this.frame = 0;
    if (this.pending.length === 0) return;
    let text = '';
    for (const message of this.pending) {
      for (const piece of message.pieces) {
        if (piece.omitted > 0) {
          this.append(text);
          text = '';
          const note = document.createElement('div');
          note.className = 'omitted';
          note.dataset.lines = String(piece.omitted);
          note.textContent = omittedText(piece.omitted);
          keptBox.appendChild(note);
        }
        text += piece.text;
      }
    }
    this.append(text);
    // Only the latest tail counts: each replaces the one before.
    const last = this.pending[this.pending.length - 1];
    tailNote.hidden = last.tailOmitted === 0;
    tailNote.dataset.lines = String(last.tailOmitted);
    tailNote.textContent = last.tailOmitted === 0 ? '' : omittedText(last.tailOmitted);
    tailBox.textContent = last.tail;
    this.pending = [];
    if (this.follow) this.scrollToEnd();
  },

  // Whether the box follows the end of the text: until the reader scrolls up, and again once
  // they are back at the end.
  follow: true,
  scrolledTo: 0,

  // Shows the last lines.
  scrollToEnd() {
    transcriptBox.scrollTop = transcriptBox.scrollHeight;
    this.scrolledTo = transcriptBox.scrollTop;
  },

  // Blocks laid out for the first time as they come into view change the height of the text,
  // so only a move up is the reader's own.
  onScroll() {
    const top = transcriptBox.scrollTop;
    if (top + transcriptBox.clientHeight >= transcriptBox.scrollHeight - 8) this.follow = true;
    else if (top < this.scrolledTo - 8) this.follow = false;
    this.scrolledTo = top;
  },

  // Appends kept text as blocks of whole lines, none much longer than BLOCK_BYTES; an
  // unfinished last line waits in a block of its own, replaced when the rest of it comes.
  append(text) {
    if (this.open) {
      text = this.open.textContent + text;
      this.open.remove();
      this.open = null;
    }
    const cut = text.lastIndexOf('\n') + 1;
    let start = 0;
    while (start < cut) {
      let end = cut;
      if (end - start > BLOCK_BYTES) {
        end = text.lastIndexOf('\n', start + BLOCK_BYTES) + 1;
        if (end <= start) end = text.indexOf('\n', start + BLOCK_BYTES) + 1;
      }
      keptBox.appendChild(textBlock(text.slice(start, end)));
      start = end;
    }
    if (cut < text.length) {
      this.open = textBlock(text.slice(cut));
      keptBox.appendChild(this.open);
    }
  },

  // The whole text as the console program prints it, or null once it outgrew what is kept.
  whole() {
    return this.wholeDropped ? null : this.wholeChunks.join('');
  },
};

transcriptBox.addEventListener('scroll', () => transcript.onScroll());
// Blocks take their real height only once laid out, which can be frames after they arrive (or
// when the page is scrolled to them): the end is followed then too.
new ResizeObserver(() => {
  if (transcript.follow) transcript.scrollToEnd();
}).observe(keptBox);

// --- The search ----------------------------------------------------------------------------

const form = byId('ask');
const field = byId('bound');
const runButton = byId('run');
const stopButton = byId('stop');
const saveButton = byId('save');
const progressBar = byId('progress');
const progressText = byId('progress-text');
const countsText = byId('counts');
const verdictText = byId('verdict');
const solutionsTitle = byId('solutions-title');
const solutionsList = byId('solutions');

// The search under way or the last one: null before the first.
let search = null;

// A duration in seconds, in words.
function formatDuration(seconds) {
  if (seconds < 1) return 'menos de un segundo';
  if (seconds < 60) return `${Math.round(seconds)} s`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes} min ${Math.round(seconds % 60)} s`;
  return `${Math.floor(minutes / 60)} h ${minutes % 60} min`;
}

// A share as a percentage, with decimals while it is small: the largest bounds
// move by hundredths at first.
function formatShare(share) {
  const percent = share * 100;
  const digits = percent < 1 ? 2 : percent < 10 ? 1 : 0;
  const shown = Math.floor(percent * 10 ** digits) / 10 ** digits;
  return `${shown.toLocaleString('es-ES', { minimumFractionDigits: digits })} %`;
}

// The counts of the summary: sums meeting condition 1, solutions.
function showCounts() {
  countsText.textContent =
    search.condition1 === 1
      ? '1 suma cumple la condición 1.'
      : `${formatNumber(search.condition1)} sumas cumplen la condición 1.`;
  solutionsTitle.textContent = `Soluciones halladas: ${formatNumber(search.solutions.length)}`;
}

// The progress bar and its words, with the time left at the rate so far.
function showProgress() {
  const share = search.share;
  progressBar.value = share;
  const elapsed = (performance.now() - search.started) / 1000;
  let text = `Buscando hasta SM = ${formatNumber(search.bound)}: ${formatShare(share)}`;
  // The rate settles after the first moments; before that no guess is shown.
  if (share > 0.01 && elapsed > 0.5) {
    text += `, quedan unos ${formatDuration((elapsed * (1 - share)) / share)}`;
  }
  progressText.textContent = text;
}

// A solution just found, at the end of the summary's list.
function addSolution(x, y) {
  const pair = { x, y, w: x + y, v: BigInt(x) * BigInt(y) };
  search.solutions.push(pair);
  const item = document.createElement('li');
  item.textContent =
    `x = ${x}, y = ${y} (w = ${formatNumber(pair.w)}, v = ${formatNumber(pair.v)})`;
  solutionsList.appendChild(item);
}

// The verdict in words, as the last line of the console program has it.
function verdictWords(bound, solutions) {
  const head = `Hasta SM = ${formatNumber(bound)} la solución`;
  if (solutions.length === 0) return `${head} no existe.`;
  if (solutions.length === 1) {
    return `${head} es única: x = ${solutions[0].x}, y = ${solutions[0].y}.`;
  }
  return `${head} es múltiple: ${formatNumber(solutions.length)} pares.`;
}

// Which buttons work while a search runs, and which after.
function setRunning(running) {
  runButton.disabled = running;
  stopButton.disabled = !running;
  field.readOnly = running;
  saveButton.disabled = running || search === null || transcript.wholeDropped;
  saveButton.title = transcript.wholeDropped
    ? 'La transcripción completa ya no cabe en la página; ' +
      'el programa de consola la escribe entera.'
    : '';
}

// Ends the search (done, stopped or failed): its worker goes, a fresh one is loaded.
function finish(state, words) {
  if (search.state !== 'running') return;
  search.state = state;
  if (search.worker) search.worker.terminate();
  search.worker = null;
  transcript.render();
  const hadFocus = document.activeElement === stopButton;
  setRunning(false);
  if (hadFocus) runButton.focus();
  verdictText.textContent = words;
  // The next search gets a fresh module, loaded while this one is read.
  spare = startWorker();
}

// What the search's worker reports.
function onMessage(event) {
  const message = event.data;
  switch (message.type) {
    case 'text':
      transcript.receive(message);
      break;
    case 'bound':
      search.bound = message.bound;
      showProgress();
      break;
    case 'solution':
      addSolution(message.x, message.y);
      showCounts();
      break;
    case 'progress':
      search.share = message.share;
      search.condition1 = message.condition1;
      showCounts();
      showProgress();
      break;
    case 'done': {
      search.bound = message.bound;
      search.share = 1;
      showCounts();
      const seconds = (performance.now() - search.started) / 1000;
      progressBar.value = 1;
      progressText.textContent =
        `Terminado hasta SM = ${formatNumber(message.bound)} en ${formatDuration(seconds)}.`;
      finish('done', verdictWords(message.bound, search.solutions));
      if (message.bound > map.limit && message.bound <= MAP_LARGEST_LIMIT) loadMap(message.bound);
      break;
    }
    case 'failed':
      fail(message.what);
      break;
    default:
      break;
  }
}

// The search could not go on: says why, in words for the reader.
function fail(what) {
  if (!search || search.state !== 'running') return;
  progressText.textContent = 'La búsqueda se ha interrumpido.';
  let words = `Error del programa: ${what}`;
  if (/out of memory/i.test(what)) {
    words = 'No hay memoria suficiente en este navegador para seguir con la búsqueda.';
  } else if (OPENED_AS_FILE) {
    words = AS_FILE_WORDS;
  }
  finish('failed', words);
}

// Starts a search on the text of the field, in the worker loaded ahead.
async function run() {
  if (search && search.state === 'running') return;
  const typed = field.value;
  transcript.reset();
  solutionsList.textContent = '';
  verdictText.textContent = '';
  search = {
    state: 'running',
    worker: null,
    bound: null,
    share: 0,
    condition1: 0,
    solutions: [],
    started: performance.now(),
  };
  const current = search;
  showCounts();
  progressBar.value = 0;
  progressText.textContent = 'Empezando...';
  setRunning(true);
  // The button just pressed is now disabled: the focus goes to the one that stops.
  if (document.activeElement === runButton) stopButton.focus();
  let worker;
  try {
    worker = await spare.ready;
  } catch (error) {
    fail(String(error.message || error));
    return;
  }
  if (current !== search || current.state !== 'running') {
    worker.terminate();
    return;
  }
  current.worker = worker;
  worker.onmessage = onMessage;
  worker.onerror = (event) => fail(event.message || 'error');
  worker.postMessage({ type: 'converse', typed });
}

// Ends the search under way at once, keeping what it printed.
function stop() {
  if (!search || search.state !== 'running') return;
  const share = search.share;
  progressText.textContent = `Detenida al ${formatShare(share)}.`;
  finish('stopped', 'Búsqueda detenida: sin veredicto.');
}

// Saves the whole transcript as a text file named after the bound.
function save() {
  const text = transcript.whole();
  if (text === null) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }));
  link.download = `sumprod-${search && search.bound !== null ? search.bound : 'transcripcion'}.txt`;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  run();
});
stopButton.addEventListener('click', stop);
saveButton.addEventListener('click', save);

// --- The map of every bound ----------------------------------------------------------------

const SVG = 'http://www.w3.org/2000/svg';
const mapBox = byId('map');
const mapTip = byId('map-tip');

// An SVG element with its attributes.
function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// A pair of the map and its bounds, in words.
function pairWords(pair) {
  const until = pair.lasting ? `${formatNumber(pair.to)} y más allá` : formatNumber(pair.to);
  return `x = ${pair.x}, y = ${pair.y} (w = ${formatNumber(pair.x + pair.y)}): ` +
    `solución para SM de ${formatNumber(pair.from)} a ${until}`;
}

// Draws each pair as a bar over log SM, from its first to its last bound.
function drawMap(limit, pairs) {
  mapBox.textContent = '';
  if (pairs.length === 0) {
    mapBox.textContent = 'No hay soluciones hasta esa cota.';
    return;
  }
  pairs = pairs.slice().sort((a, b) => a.from - b.from || a.x + a.y - (b.x + b.y));
  const low = 10;
  const row = 7;
  const margin = { left: 12, right: 36, top: 8, bottom: 30 };
  const width = 720;
  const plotWidth = width - margin.left - margin.right;
  const height = margin.top + pairs.length * row + margin.bottom;
  const scale = (bound) =>
    margin.left + (plotWidth * Math.log10(Math.max(bound, low) / low)) / Math.log10(limit / low);
  const boundAt = (px) =>
    Math.round(low * Math.pow(limit / low, (px - margin.left) / plotWidth));

  const svg = svgElement('svg', {
    viewBox: `0 0 ${width} ${height}`,
    role: 'group',
    'aria-label': `Mapa de las soluciones para cada cota SM hasta ${formatNumber(limit)}`,
  });
  const plot = svgElement('rect', {
    x: margin.left, y: margin.top, width: plotWidth, height: pairs.length * row,
    class: 'plot',
  });
  svg.appendChild(plot);
  // Decades along the bottom.
  for (let decade = 10; decade <= limit; decade *= 10) {
    const x = scale(decade);
    svg.appendChild(svgElement('line', {
      x1: x, x2: x, y1: margin.top, y2: margin.top + pairs.length * row, class: 'grid',
    }));
    const label = svgElement('text', {
      x, y: height - 10, 'text-anchor': 'middle', class: 'axis',
    });
    label.textContent = formatNumber(decade);
    svg.appendChild(label);
  }
  const cursor = svgElement('line', {
    x1: 0, x2: 0, y1: margin.top, y2: margin.top + pairs.length * row, class: 'cursor',
    visibility: 'hidden',
  });
  svg.appendChild(cursor);

  const bars = pairs.map((pair, i) => {
    const x0 = scale(pair.from);
    const x1 = scale(pair.to + 1);
    const bar = svgElement('rect', {
      x: x0, y: margin.top + i * row + 1, width: Math.max(x1 - x0, 2), height: row - 2,
      class: pair.lasting ? 'bar lasting' : 'bar',
      tabindex: i === 0 ? '0' : '-1',
      role: 'button',
      'aria-label': pairWords(pair),
    });
    bar.pair = pair;
    svg.appendChild(bar);
    return bar;
  });
  mapBox.appendChild(svg);
  const caption = document.createElement('p');
  caption.className = 'help legend';
  const lasting = pairs.filter((pair) => pair.lasting).length;
  caption.innerHTML =
    `${formatNumber(pairs.length)} pares para SM hasta ${formatNumber(limit)}: ` +
    `<span class="swatch lasting"></span>${formatNumber(lasting)} siguen siendo solución en ` +
    `${formatNumber(limit)}, <span class="swatch"></span>${formatNumber(pairs.length - lasting)} ` +
    'dejan de serlo antes.';
  mapBox.appendChild(caption);

  const pointIn = (event) => {
    const box = svg.getBoundingClientRect();
    return ((event.clientX - box.left) * width) / box.width;
  };
  const showTip = (text, clientX, clientY) => {
    mapTip.textContent = text;
    mapTip.hidden = false;
    // Placed below and right of the point, within the section the tip is positioned in.
    const box = mapTip.offsetParent.getBoundingClientRect();
    const left = Math.min(clientX - box.left + 12, box.width - mapTip.offsetWidth);
    mapTip.style.left = `${Math.max(0, left)}px`;
    mapTip.style.top = `${clientY - box.top + 16}px`;
  };
  const clampBound = (bound) => Math.min(limit, Math.max(6, bound));

  svg.addEventListener('pointermove', (event) => {
    const px = pointIn(event);
    const bound = clampBound(boundAt(px));
    cursor.setAttribute('x1', px);
    cursor.setAttribute('x2', px);
    cursor.setAttribute('visibility', 'visible');
    const text = event.target.pair
      ? `${pairWords(event.target.pair)}. SM = ${formatNumber(bound)}`
      : `SM = ${formatNumber(bound)}`;
    showTip(text, event.clientX, event.clientY);
  });
  svg.addEventListener('pointerleave', () => {
    cursor.setAttribute('visibility', 'hidden');
    mapTip.hidden = true;
  });
  svg.addEventListener('click', (event) => {
    let bound = clampBound(boundAt(pointIn(event)));
    const pair = event.target.pair;
    if (pair) bound = Math.min(pair.to, Math.max(pair.from, bound));
    chooseBound(bound);
  });
  bars.forEach((bar, i) => {
    bar.addEventListener('focus', () => {
      const box = bar.getBoundingClientRect();
      showTip(pairWords(bar.pair), box.left, box.bottom);
    });
    bar.addEventListener('blur', () => {
      mapTip.hidden = true;
    });
    bar.addEventListener('keydown', (event) => {
      const moves = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };
      let next = null;
      if (event.key in moves) next = Math.min(bars.length - 1, Math.max(0, i + moves[event.key]));
      else if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = bars.length - 1;
      else if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        chooseBound(bar.pair.from);
        return;
      }
      if (next === null) return;
      event.preventDefault();
      bar.setAttribute('tabindex', '-1');
      bars[next].setAttribute('tabindex', '0');
      bars[next].focus();
    });
  });
}

// Puts a bound from the map into the field, ready to run.
function chooseBound(bound) {
  if (search && search.state === 'running') return;
  field.value = String(bound);
  field.focus();
}

// The map drawn (or being worked out) and its worker, if one is at work.
const map = { limit: 0, worker: null };
const mapStatus = byId('map-status');

// The map comes from a worker of its own, so that it never delays a search.
function loadMap(limit) {
  if (map.worker) map.worker.terminate();
  const { worker, ready } = startWorker();
  map.worker = worker;
  map.limit = limit;
  mapStatus.textContent = `Calculando el mapa hasta SM = ${formatNumber(limit)}...`;
  mapStatus.hidden = false;
  ready
    .then(() => {
      worker.onmessage = (event) => {
        if (event.data.type !== 'map') return;
        worker.terminate();
        map.worker = null;
        mapStatus.hidden = true;
        drawMap(event.data.limit, event.data.pairs);
      };
      worker.postMessage({ type: 'map', limit });
    })
    .catch((error) => {
      mapStatus.textContent = OPENED_AS_FILE
        ? 'El mapa tampoco se calcula en una página abierta como archivo.'
        : `No se pudo calcular el mapa: ${error.message}`;
    });
}

loadMap(MAP_LIMIT);
