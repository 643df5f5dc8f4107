// The page's wiring: the statement chosen, one worker per search, its progress and summary, saving
// the transcript, the map of every bound from a worker of its own, and the explanations asked from
// the transcript, the field and the map at the last search's bound; under a dialogue other than
// the classic one, the same for that dialogue (what it leaves, its map, why it removes a pair).
import { boundName, formatDuration, formatNumber, formatShare } from './format.js';
import { createMapChart, pairWords } from './map-chart.js';
import { transcript } from './transcript-view.js';
import { followStatement, mapBound, open as explain, setBound } from './why.js';
import {
  LoadFailure, OutOfMemory, boundsLoaded, failureOf, startWorker, statementBounds,
} from './workers.js';

const byId = (id) => document.getElementById(id);

// The map is drawn up to this bound when the page opens, and up to the bound of
// the last search when that is larger, up to the second limit (the map takes
// about as long as the search there).
const MAP_LIMIT = 1000000;
const MAP_LARGEST_LIMIT = 10000000;
// Under another statement than the console program's, the map answers the puzzle at its limit and
// follows each pair from there: up to this one it takes about half a second.
const STATEMENT_MAP_LIMIT = 1000000;
// Under a dialogue, each bound is said afresh over every pair: the cost grows as the cube of the
// limit, and up to this one the map of a dialogue of rounds takes about a second.
const DIALOGUE_MAP_LIMIT = 500;

// Kept loaded ahead, so that a search starts the moment it is asked for.
let spare = startWorker();

// --- The search ----------------------------------------------------------------------------

const form = byId('ask');
const field = byId('bound');
const runButton = byId('run');
const stopButton = byId('stop');
const saveButton = byId('save');
const saveWhy = byId('save-why');
const summary = byId('summary');
const progressBar = byId('progress');
const progressText = byId('progress-text');
const countsText = byId('counts');
const verdictText = byId('verdict');
const solutionsTitle = byId('solutions-title');
const solutionsList = byId('solutions');
const boundRead = byId('bound-read');

// The search under way or the last one: null before the first.
let search = null;

// --- The statement -------------------------------------------------------------------------

const choice = byId('statement-choice');
const dialogueChoice = byId('dialogue-choice');
const boundLabel = byId('bound-label');
const boundHelp = byId('bound-help');
const statementHelp = byId('statement-help');

// --- The dialogue ----------------------------------------------------------------------------

// The dialogues people pose besides the classic one, with the statement and the bound at which
// they are posed (docs/dialogues.md).
const DIALOGUES = {
  'p-primero': {
    text: 'P no sabe; S sabia que P no sabia; P sabe; S sabe',
    statement: { lowest: 2, equal: false, each: false },
    bound: 100,
  },
  rondas: {
    text: '7 veces (P no sabe; S no sabe); P sabe',
    statement: { lowest: 1, equal: true, each: true },
    bound: 99,
  },
};
const dialogueCompose = byId('dialogue-compose');
const dialogueText = byId('dialogue-text');
const dialogueError = byId('dialogue-error');
const dialogueSaid = byId('dialogue-said');
const fromOne = byId('from-one');
const dialogueList = document.querySelector('ol.dialogue');

// A statement with a dialogue other than the classic one?
const isDialogue = (statement) => Boolean(statement) && statement.dialogue !== undefined;

// The text of the dialogue chosen, or null for the classic one.
function chosenDialogue() {
  const name = form.elements.dialogo.value;
  if (name === 'clasico') return null;
  return name === 'otro' ? dialogueText.value : DIALOGUES[name].text;
}

// Says why the dialogue written cannot be read, beside it, or nothing.
function showDialogueError(words) {
  dialogueError.textContent = words;
  dialogueError.hidden = words === '';
  if (words) dialogueText.setAttribute('aria-invalid', 'true');
  else dialogueText.removeAttribute('aria-invalid');
}

// The options that follow the dialogue chosen: numbers from 1 only under a dialogue other than
// the classic one, the field for writing one, the words of a named one.
function showDialogueChoice() {
  const name = form.elements.dialogo.value;
  fromOne.hidden = name === 'clasico';
  if (fromOne.hidden && form.elements.desde.value === '1') form.elements.desde.value = '2';
  dialogueCompose.hidden = name !== 'otro';
  dialogueSaid.hidden = !DIALOGUES[name];
  if (DIALOGUES[name]) dialogueSaid.textContent = `Dice: «${DIALOGUES[name].text}».`;
}

// A named dialogue comes with the statement and the bound it is posed at.
function dialogueChosen(name) {
  if (DIALOGUES[name]) {
    chooseStatement({ ...DIALOGUES[name].statement, dialogue: DIALOGUES[name].text });
    field.value = String(DIALOGUES[name].bound);
    boundRead.hidden = true;
  }
  showDialogueChoice();
}

// The statement chosen: null for the console program's (the sum below SM, from 2, distinct), else
// {lowest, equal, each}, with the text of its dialogue (`dialogue`) under any but the classic one.
function chosenStatement() {
  const value = (name) => form.elements[name].value;
  const statement = { lowest: Number(value('desde')), equal: value('iguales') === 'si',
    each: value('cota') === 'cada' };
  const dialogue = chosenDialogue();
  if (dialogue !== null) return { ...statement, dialogue };
  const isConsole = statement.lowest === 2 && !statement.equal && !statement.each;
  return isConsole ? null : statement;
}

// Sets the form's choice to a statement, and to its dialogue: a named one when its text is one's.
function chooseStatement(statement) {
  form.elements.cota.value = statement && statement.each ? 'cada' : 'suma';
  form.elements.desde.value = String(statement ? statement.lowest : 2);
  form.elements.iguales.value = statement && statement.equal ? 'si' : 'no';
  if (!isDialogue(statement)) {
    form.elements.dialogo.value = 'clasico';
  } else {
    const named = Object.keys(DIALOGUES).find((n) => DIALOGUES[n].text === statement.dialogue);
    form.elements.dialogo.value = named || 'otro';
    if (!named) dialogueText.value = statement.dialogue;
  }
  showDialogueChoice();
}

// The same statement (both null for the console program's)?
function sameStatement(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

// What the note above the transcript says of it: the console's output, or its lines under
// another statement.
const transcriptNote = byId('transcript-note');
const CONSOLE_NOTE = transcriptNote.textContent;
const transcriptWhy = byId('transcript-why');
const CONSOLE_WHY = transcriptWhy.textContent;
function showTranscriptNote(statement) {
  transcriptWhy.textContent = isDialogue(statement)
    ? 'Cada par que queda lleva un botón «por qué» que explica por qué queda; con el foco en ' +
      'uno, las flechas ↑ y ↓ van de uno a otro.'
    : CONSOLE_WHY;
  transcriptNote.textContent = statement === null ? CONSOLE_NOTE
    : isDialogue(statement)
      ? 'Con un diálogo, la transcripción es lo que escribe «sumprod-explica --dialogo» con la ' +
        'cota: los pares al empezar, cuántos deja cada anuncio, los que quedan (los 100 ' +
        'primeros) y el veredicto.'
      : 'Con otro enunciado que el de la consola, la transcripción está escrita con las líneas del ' +
      'programa de consola: el enunciado, cada suma que cumple la condición 1, cada solución y ' +
      'el veredicto.';
}

// Between the terms of a formula, so that a line never breaks inside it.
const NBSP = '\u00a0';

// The problem's paragraphs that tell the console program's statement, as index.html writes them.
const problem = ['problem-numbers', 'problem-sums', 'problem-choice'].map((id) => {
  const element = byId(id);
  return { element, console: element.innerHTML };
});

// The problem's paragraphs under another statement: what it allows in the words every program
// prints for it (statement_words), the sums the program goes through, and where to choose again.
function problemWords(statement) {
  const name = `<var>${boundName(statement)}</var>`;
  const numbers = statement.equal ? 'iguales o no' : 'distintos';
  const allowed = statement.each
    ? `${numbers}, cada uno de ${statement.lowest} a ${name} ` +
      `(<var>x</var>, <var>y</var>${NBSP}≤${NBSP}${name})`
    : `${numbers}, desde ${statement.lowest}, de suma menor que ${name}`;
  const first = 2 * statement.lowest + (statement.equal ? 0 : 1);
  const minusOne = `${NBSP}−${NBSP}1`;
  const last = statement.each ? `2${name}${statement.equal ? '' : minusOne}` : `${name}${minusOne}`;
  const numbers0 = `Un profesor piensa dos números enteros <var>x</var> e <var>y</var>, ` +
    `${allowed}. Al alumno S le dice la suma <var>w</var> = <var>x</var> + <var>y</var>; al ` +
    'alumno P, el producto <var>v</var> = <var>x</var> · <var>y</var>.';
  if (isDialogue(statement)) {
    return [
      numbers0,
      'Luego hablan como dice el diálogo elegido, un anuncio tras otro, y cada uno sabe lo que ' +
        'el otro ha dicho. El programa dice cuántos pares admite el enunciado al empezar, ' +
        'cuántos deja cada anuncio, los que quedan y si la solución es única, no existe o es ' +
        'múltiple.',
      'Este diálogo y este enunciado se eligieron en «Resolver»; allí mismo se vuelve al ' +
        'diálogo clásico y al enunciado del programa de consola.',
    ];
  }
  return [
    numbers0,
    `El programa prueba todas las sumas de ${first} a ${last}: escribe cada suma que cumple la ` +
      'condición 1, si cumple la condición 3, cada solución posible y si la solución es única, ' +
      'no existe o es múltiple.',
    'Este enunciado se eligió en «Resolver»; allí mismo se vuelve al del programa de consola, ' +
      'en el que la suma está acotada y los números son distintos y mayores que 1.',
  ];
}

// The help under the field for another statement: how the bound is read, and the least and the
// largest bound the module gives for it (once a worker has loaded).
function statementHelpWords(statement) {
  const name = boundName(statement);
  let words = `Se lee como en la consola: un número entero; si no se puede leer, ${name} = 200.`;
  const limits = statementBounds(statement);
  if (limits) {
    words += ` Con este enunciado, como con el de la consola, hasta ${name}${NBSP}=${NBSP}` +
      `${formatNumber(10000000)} tarda unos segundos; el máximo, ` +
      `${formatNumber(limits.largest)}, unos minutos`;
    // From 1 with equal numbers, M = 1 has its pair already.
    words += limits.smallest > 1
      ? `; con ${name} menor que ${formatNumber(limits.smallest)}, no hay ningún par.` : '.';
  }
  return words;
}

// The problem, the field's label and its help in the terms of the statement chosen.
function showStatementWords() {
  const statement = chosenStatement();
  const words = statement === null ? problem.map((p) => p.console) : problemWords(statement);
  problem.forEach((p, i) => {
    p.element.innerHTML = words[i];
  });
  // The conditions' dialogue is the classic one.
  dialogueList.hidden = isDialogue(statement);
  boundLabel.innerHTML = statement && statement.each
    ? 'Valor máximo de cada número, <var>M</var> (se sugiere 99)'
    : 'Valor máximo de la suma, <var>SM</var> (se sugiere 100)';
  boundHelp.hidden = statement !== null;
  statementHelp.hidden = statement === null;
  if (statement !== null) statementHelp.textContent = statementHelpWords(statement);
}

// Every text follows the statement chosen; so do the map and the questions of "por qué" until a
// search gives them a bound.
function showStatement() {
  const statement = chosenStatement();
  showStatementWords();
  followStatement(statement);
  // Before the first search, the note above the transcript tells of the one to come.
  if (search === null) showTranscriptNote(statement);
  // Before the first search, the progress line says what to type.
  if (search === null && progressText.textContent.startsWith('Escribe ')) {
    progressText.textContent = `Escribe ${boundName(statement)} y pulsa Resolver.`;
  }
  if (!sameStatement(statement, map.statement)) loadMap(mapLimit(statement), statement);
}

// How far the map of a statement goes when it is drawn afresh.
function mapLimit(statement) {
  if (isDialogue(statement)) return DIALOGUE_MAP_LIMIT;
  return statement ? STATEMENT_MAP_LIMIT : MAP_LIMIT;
}

// The counts of the summary: sums meeting condition 1, solutions.
function showCounts() {
  if (isDialogue(search.statement)) {
    // The count comes with the end of the dialogue.
    const left = search.left;
    countsText.textContent = left === null ? ''
      : left === 1 ? 'Tras el diálogo queda 1 par.'
        : `Tras el diálogo quedan ${formatNumber(left)} pares.`;
    const listed = search.solutions.length;
    solutionsTitle.textContent = `Pares que quedan: ${formatNumber(left || 0)}` +
      (left !== null && left > listed ? ` (aquí, los ${formatNumber(listed)} primeros)` : '');
    return;
  }
  countsText.textContent =
    search.condition1 === 1
      ? '1 suma cumple la condición 1.'
      : `${formatNumber(search.condition1)} sumas cumplen la condición 1.`;
  solutionsTitle.textContent = `Soluciones halladas: ${formatNumber(search.solutions.length)}`;
}

// How far back the rate of the search is measured for the time left: the
// recent rate follows changes in the cost of the sums better than the rate so far.
const RATE_WINDOW_MS = 10000;
// The time left is guessed once the search has worked this long: sooner, the
// first blocks alone would set the rate.
const FIRST_GUESS_MS = 1500;

// The progress bar and its words, with the time left at the recent rate.
function showProgress() {
  const share = search.share;
  progressBar.value = share;
  // A sliver of bar as soon as any work is done, however small its share.
  progressBar.classList.toggle('begun', share > 0);
  const now = performance.now();
  const samples = search.samples;
  samples.push({ now, share });
  while (samples.length > 2 && samples[1].now < now - RATE_WINDOW_MS) samples.shift();
  const doing = isDialogue(search.statement) ? 'Diciendo el diálogo con' : 'Buscando hasta';
  let text = `${doing} ${boundName(search.statement)} = ${formatNumber(search.bound)}: ` +
    formatShare(share);
  const [first] = samples;
  if (now - search.started >= FIRST_GUESS_MS && share > first.share) {
    const rate = (share - first.share) / (now - first.now);
    const left = (1 - share) / rate / 1000;
    text += left < 1 ? ', queda menos de un segundo' : `, quedan unos ${formatDuration(left)}`;
  }
  progressText.textContent = text;
}

// A solution just found, at the end of the summary's list.
function addSolution(x, y) {
  const pair = { x, y, w: x + y, v: BigInt(x) * BigInt(y) };
  search.solutions.push(pair);
  const item = document.createElement('li');
  item.textContent = `x = ${formatNumber(x)}, y = ${formatNumber(y)} ` +
    `(w = ${formatNumber(pair.w)}, v = ${formatNumber(pair.v)})`;
  solutionsList.appendChild(item);
}

// The program writes its verdict without accents, as the console's text; the summary, in the
// page's words, writes them.
const ACCENTED = { unica: 'única', multiple: 'múltiple' };

// The verdict: the program's own words for it, with the pair or the count of pairs (count, of
// which solutions lists the first); under a dialogue, at the bound alone.
function verdictSentence(name, bound, words, solutions, count, dialogue) {
  const accented = words.replace(/\b(unica|multiple)\b/g, (word) => ACCENTED[word]);
  const head = dialogue
    ? `Con ${name} = ${formatNumber(bound)}, tras el diálogo, la solución ${accented}`
    : `Hasta ${name} = ${formatNumber(bound)}, la solución ${accented}`;
  if (count === 0) return `${head}.`;
  if (count === 1) {
    const [{ x, y }] = solutions;
    return `${head}: x = ${formatNumber(x)}, y = ${formatNumber(y)}.`;
  }
  return `${head}: ${formatNumber(count)} pares.`;
}

// Why the save button cannot be used now, or '' when it can.
function saveBlocked() {
  if (search === null) return 'Podrás guardar la transcripción cuando el programa haya escrito algo.';
  if (search.state === 'running') return 'Podrás guardar la transcripción al acabar la búsqueda.';
  if (transcript.wholeDropped) {
    return 'La transcripción completa no cabe en la página (pasa de 16 MiB): ' +
      'el programa de consola la escribe entera.';
  }
  if (!transcript.written()) return 'No hay nada que guardar: el programa no llegó a escribir.';
  return '';
}

// Which buttons work while a search runs, and which after; the save button says why it does not.
function setRunning(running) {
  runButton.disabled = running;
  stopButton.disabled = !running;
  field.readOnly = running;
  choice.disabled = running;
  dialogueChoice.disabled = running;
  const why = saveBlocked();
  saveButton.disabled = why !== '';
  saveWhy.textContent = why;
  saveWhy.hidden = why === '';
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

// What the program made of the text typed, when that is not just the bound it read: the part it
// ignored after the number, or that it read none and took the bound it takes then.
function boundNote(typed, bound, name) {
  const shown = (text) => (text.length > 40 ? `${text.slice(0, 40)}…` : text);
  const number = typed.match(/^\s*[+-]?\d+/);
  if (number && Number(number[0]) === bound) {
    const rest = typed.slice(number[0].length).trim();
    return rest === ''
      ? ''
      : `Se leyó ${name} = ${formatNumber(bound)}: lo que sigue al número («${shown(rest)}») ` +
        'no se tiene en cuenta.';
  }
  const what = typed.trim() === '' ? 'El campo está vacío' :
    `«${shown(typed.trim())}» no se puede leer como un entero de 32 bits`;
  return `${what}: se usa ${name} = ${formatNumber(bound)}.`;
}

// The bound the program read for this search, and the note on how it read it. Questions are asked
// at it from now on, unless it is past what the statement allows (then nothing was searched).
function readBound(bound) {
  search.bound = bound;
  const limits = statementBounds(search.statement);
  if (!limits || bound <= limits.largest) setBound(bound, search.statement);
  const note = boundNote(search.typed, bound, boundName(search.statement));
  boundRead.textContent = note;
  boundRead.hidden = note === '';
}

// What the search's worker reports.
function onMessage(event) {
  const message = event.data;
  switch (message.type) {
    case 'text':
      transcript.receive(message);
      break;
    case 'bound':
      readBound(message.bound);
      showProgress();
      break;
    case 'solution':
      addSolution(message.x, message.y);
      showCounts();
      break;
    case 'progress':
      search.share = message.share;
      search.condition1 = message.condition1;
      // A dialogue reports its pairs left once, at its end.
      if (isDialogue(search.statement)) search.left = message.condition1;
      showCounts();
      showProgress();
      break;
    case 'done': {
      // Small bounds end before any scan would report the bound.
      readBound(message.bound);
      if (message.refused) {
        // A dialogue that cannot be read, or asked at that bound: the module's words.
        progressText.textContent = 'Sin resolver.';
        finish('done', message.message);
        if (message.refused === 'dialogue') {
          showDialogueError(message.message);
          // Back where it can be mended, when the search took the focus from there.
          if (document.activeElement === runButton && !dialogueCompose.hidden) dialogueText.focus();
        }
        break;
      }
      if (message.tooLarge) {
        progressText.textContent = 'Sin buscar.';
        finish('done', `Con este enunciado, ${boundName(search.statement)} llega como mucho a ` +
          `${formatNumber(statementBounds(search.statement).largest)}: ` +
          `${formatNumber(message.bound)} es demasiado.` +
          ' El programa de consola resuelve cotas mayores, pero solo con su enunciado.');
        break;
      }
      const name = boundName(search.statement);
      search.share = 1;
      showCounts();
      const seconds = (performance.now() - search.started) / 1000;
      progressBar.value = 1;
      progressBar.classList.add('begun');
      progressText.textContent = `Terminado ${isDialogue(search.statement) ? 'con' : 'hasta'} ` +
        `${name} = ${formatNumber(message.bound)} en ${formatDuration(seconds)}.`;
      finish('done', verdictSentence(name, message.bound, message.words, search.solutions,
        message.solutions, isDialogue(search.statement)));
      const larger = message.bound > map.limit && message.bound <= MAP_LARGEST_LIMIT;
      if (search.statement === null && map.statement === null && larger) {
        loadMap(message.bound, null);
      }
      break;
    }
    case 'failed':
      fail(failureOf(message));
      break;
    default:
      break;
  }
}

// The search could not go on: says why, in words for the reader.
function fail(error) {
  if (!search || search.state !== 'running') return;
  progressText.textContent = 'La búsqueda se ha interrumpido.';
  let words = `Error del programa: ${error.message}`;
  if (error instanceof OutOfMemory) {
    words = 'No hay memoria suficiente en este navegador para seguir con la búsqueda.';
  } else if (error instanceof LoadFailure) {
    words = `No se pudo cargar el programa: ${error.message}`;
  }
  finish('failed', words);
}

// Starts a search on the text of the field, in the worker loaded ahead.
async function run() {
  if (search && search.state === 'running') return;
  // A dialogue written and sent at once, before its field has told of its change.
  if (!sameStatement(chosenStatement(), map.statement)) showStatement();
  const typed = field.value;
  transcript.reset();
  solutionsList.textContent = '';
  verdictText.textContent = '';
  boundRead.hidden = true;
  search = {
    typed,
    statement: chosenStatement(),
    state: 'running',
    worker: null,
    bound: null,
    share: 0,
    condition1: 0,
    left: null, // under a dialogue, the pairs it leaves, once said
    solutions: [],
    started: performance.now(),
    samples: [], // {now, share} over the last RATE_WINDOW_MS, for the time left
  };
  const current = search;
  showCounts();
  progressBar.value = 0;
  progressBar.classList.remove('begun');
  progressText.textContent = 'Empezando...';
  // The button just pressed (or the option Enter was pressed on) is about to be disabled: the
  // focus goes to the one that stops.
  const focused = document.activeElement;
  const leaving = focused === runButton || choice.contains(focused) ||
    dialogueChoice.contains(focused);
  setRunning(true);
  if (leaving) stopButton.focus();
  showTranscriptNote(current.statement);
  let worker;
  try {
    worker = await spare.ready;
  } catch (error) {
    fail(error);
    return;
  }
  if (current !== search || current.state !== 'running') {
    worker.terminate();
    return;
  }
  current.worker = worker;
  worker.onmessage = onMessage;
  worker.onerror = (event) => fail(new LoadFailure(event.message || 'error'));
  worker.postMessage({ type: 'converse', typed, statement: current.statement });
}

// Ends the search under way at once, keeping what it printed.
function stop() {
  if (!search || search.state !== 'running') return;
  progressText.textContent = `Detenida al ${formatShare(search.share)}.`;
  finish('stopped', 'Búsqueda detenida: sin veredicto.');
}

// Saves the whole transcript as a text file named after the bound.
function save() {
  const text = transcript.whole();
  if (!text) return;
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
// The transcript's sums and solutions are explained at the bound of the search that wrote them.
transcript.onWhy = (question) => {
  if (search && search.bound !== null) {
    explain({ ...question, bound: search.bound, statement: search.statement });
  }
};
stopButton.addEventListener('click', stop);
// The note on how the bound was read speaks of the text searched last, not of one being typed.
field.addEventListener('input', () => {
  boundRead.hidden = true;
});
saveButton.addEventListener('click', save);
setRunning(false);

// Where the summary is pinned (wide screens), what the page scrolls to (a link's target, a focused
// field) stops below it rather than under it.
new ResizeObserver(() => {
  const pinned = getComputedStyle(summary).position === 'sticky';
  document.documentElement.style.setProperty(
    '--pinned-height', `${pinned ? Math.ceil(summary.getBoundingClientRect().height) : 0}px`);
}).observe(summary);

// --- The map of every bound ----------------------------------------------------------------

// Puts a bound from the map into the field, ready to run from beside the map: the page stays where
// it is, with the pair just picked in view, and a phone raises no keyboard.
function chooseBound(bound) {
  if (search && search.state === 'running') return;
  field.value = String(bound);
  boundRead.hidden = true;
  pick.bound = bound;
  pick.run.textContent = `Resolver con ${boundName(map.statement)} = ${formatNumber(bound)}`;
  pick.run.hidden = false;
}

// The pair of the map that its "por qué" button explains.
const pick = {
  pair: null,
  bound: null, // the bound chosen on the map, which its button runs
  words: byId('map-pick-words'),
  button: byId('map-why'),
  run: byId('map-run'),
  line: byId('map-pick'),
};

// Makes a pair of the map the one its button explains.
function pickPair(pair) {
  pick.pair = pair;
  pick.words.textContent = `Elegido: ${pairWords(pair)}.`;
  pick.button.textContent = `Por qué x = ${formatNumber(pair.x)}, y = ${formatNumber(pair.y)}`;
  pick.line.hidden = false;
}

pick.button.addEventListener('click', () => {
  const { pair } = pick;
  if (pair) {
    explain({ a: pair.x, b: pair.y, bound: mapBound(pair, map.statement),
      statement: map.statement });
  }
});

// A search from the map at the bound chosen there (whatever the field holds by now): its progress
// and verdict are in the summary, brought into view where it is not pinned. The button stays, with
// the focus, to run that bound again.
pick.run.addEventListener('click', () => {
  if (search && search.state === 'running') return;
  field.value = String(pick.bound);
  chooseStatement(map.statement);
  showStatement();
  run();
  if (getComputedStyle(summary).position !== 'sticky') summary.scrollIntoView({ block: 'start' });
});

// The pick's line stays at the foot of the screen over the map: what the focus scrolls to stops
// above it.
new ResizeObserver(() => {
  document.documentElement.style.setProperty(
    '--pick-height', `${Math.ceil(pick.line.getBoundingClientRect().height)}px`);
}).observe(pick.line);

const chart = createMapChart({
  box: byId('map'), tip: byId('map-tip'), onChoose: chooseBound, onPick: pickPair,
});

// The map drawn (or being worked out), its statement (null for the console program's) and the
// worker working it out, if any ({worker, loaded}).
const map = { limit: 0, statement: null, job: null };
const mapStatus = byId('map-status');
const mapBoundName = byId('map-bound-name');
const mapReach = byId('map-reach');
const CONSOLE_REACH = mapReach.innerHTML;

// The map's help names its statement's bound and how far its map goes.
function showMapWords(statement) {
  const name = boundName(statement);
  mapBoundName.textContent = name;
  mapReach.innerHTML = statement === null ? CONSOLE_REACH
    : isDialogue(statement)
      ? `Con un diálogo, el mapa llega hasta <var>${name}</var>${NBSP}=${NBSP}` +
        `${formatNumber(DIALOGUE_MAP_LIMIT)}: cada cota se dice de nuevo, y un par es la ` +
        'solución en ella si queda tras el diálogo.'
      : `Con este enunciado, el mapa llega hasta <var>${name}</var>${NBSP}=${NBSP}` +
      `${formatNumber(STATEMENT_MAP_LIMIT)}, y sigue a cada par pasado ese límite.`;
}

// The map comes from a worker of its own, so that it never delays a search. A map asked for while
// another is worked out replaces it: that one's worker ends at once when at work, or as soon as it
// has loaded (ended while loading, it would leave a failed request on the browser's console).
function loadMap(limit, statement) {
  if (map.job && map.job.loaded) map.job.worker.terminate();
  if (!sameStatement(statement, map.statement)) {
    // The chart and its pick on show are another statement's: they go until this one's is drawn.
    chart.clear();
    pick.pair = null;
    pick.line.hidden = true;
    pick.run.hidden = true;
    showMapWords(statement);
  }
  const { worker, ready } = startWorker();
  const job = { worker, loaded: false };
  map.job = job;
  map.limit = limit;
  map.statement = statement;
  const name = boundName(statement);
  mapStatus.textContent = `Calculando el mapa hasta ${name} = ${formatNumber(limit)}...`;
  mapStatus.hidden = false;
  ready
    .then(() => {
      job.loaded = true;
      if (map.job !== job) {
        worker.terminate();
        return;
      }
      worker.onmessage = (event) => {
        if (event.data.type !== 'map') return;
        worker.terminate();
        map.job = null;
        if (event.data.error) {
          // A dialogue that cannot be read has no map; the reason shows beside it too.
          mapStatus.textContent = `No hay mapa: ${event.data.error}`;
          showDialogueError(event.data.error);
          return;
        }
        mapStatus.hidden = true;
        chart.draw(event.data.limit, event.data.pairs, name, statementBounds(statement).smallest);
      };
      worker.postMessage({ type: 'map', limit, statement });
    })
    .catch((error) => {
      if (map.job === job) mapStatus.textContent = `No se pudo calcular el mapa: ${error.message}`;
    });
}

loadMap(MAP_LIMIT, null);
choice.addEventListener('change', showStatement);
dialogueChoice.addEventListener('change', (event) => {
  if (event.target.name === 'dialogo') dialogueChosen(event.target.value);
  showStatement();
});
// What was wrong with the dialogue written goes as it is written again; Control + Enter sends it.
dialogueText.addEventListener('input', () => showDialogueError(''));
dialogueText.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    dialogueText.dispatchEvent(new Event('change', { bubbles: true }));
    form.requestSubmit();
  }
});
showDialogueChoice();
// A browser may keep the choice of a page reloaded.
showStatement();
// The limits the texts name come with the first worker loaded.
boundsLoaded.then(showStatementWords);
