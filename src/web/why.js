// The panel of explanations: why a pair or a sum gets its verdict at a bound, under the console
// program's statement or another (a question's `statement`, null for the console's), asked of a
// worker of its own (a search under way goes on), with the sums each step relies on as links to
// theirs. Under a dialogue (a statement with `dialogue`), why it keeps or removes a pair.
import { boundName, formatNumber } from './format.js';
import {
  OutOfMemory, boundsLoaded, failureOf, startWorker, statementBounds,
} from './workers.js';

const byId = (id) => document.getElementById(id);

const form = byId('why-ask');
const field = byId('why-question');
const fieldError = byId('why-error');
const boundWords = byId('why-bound');
const boundNameWords = byId('why-bound-name');
const witnesses = byId('why-witnesses');
const CONSOLE_WITNESSES = witnesses.innerHTML;
const status = byId('why-status');
const heading = byId('why-heading');
const box = byId('explanation');
const backButton = byId('why-back');

// A list cut short is written whole on request only up to this many lines more: past it the page
// would hold a text too long to read or lay out, and the console program is the way.
const FULL_LIMIT = 10000;

// The console's hint after a step: the command that explains a sum or a pair, or that writes every
// line of a list. On the page the sum or the pair itself is the link, and a button writes the list.
const COMMAND = / \(sumprod-explica ([^)]*)\)/;
// The options that name the statement in that command, before its numbers.
const STATEMENT_OPTIONS = /^(--cada |--menor \d+ |--iguales )+/;
const COUNTED = /^ {2}\.\.\. y (\d+) /;

// A question still being worked out after this long gives way to a new one in a fresh worker.
const RESTART_MS = 250;

// The bound the field's questions are asked at: that of the explanation opened last, or of the
// search read last when that came later; null before either. With its statement: before either,
// the one chosen on the page.
let currentBound = null;
let currentStatement = null;
// The bound of the last search and its statement, which decide where a pair of the map is
// explained.
let searchBound = null;
let searchStatement = null;
// The question on show, and those shown before it, the latest last.
let shown = null;
const trail = [];

// The pair or the sum a question is about, in the page's words.
function subject({ a, b }) {
  return b === 0
    ? `la suma w = ${formatNumber(a)}`
    : `el par x = ${formatNumber(a)}, y = ${formatNumber(b)}`;
}

// --- The worker ------------------------------------------------------------------------------

// The worker that explains, loaded ahead; replaced when a question it is still working on gives
// way to a newer one, or when it fails.
let helper = startWorker();
// The question being worked out: its number and how to drop it.
let pending = null;
let lastId = 0;

// The module's answer to a question ({lines} or {error}), or null if a newer one took its place.
async function ask(question) {
  if (pending) {
    pending.drop();
    // A long explanation at a large bound holds the worker: a fresh one answers the new question.
    // A short one is let finish, since the worker keeps the tables it built for the next.
    if (performance.now() - pending.since > RESTART_MS) {
      if (helper.worker) helper.worker.terminate();
      helper = startWorker();
    }
  }
  const id = ++lastId;
  let settle;
  const answer = new Promise((resolve) => {
    settle = resolve;
  });
  pending = { id, since: performance.now(), drop: () => settle(null) };
  const done = (value) => {
    if (pending && pending.id === id) pending = null;
    settle(value);
  };
  const current = helper;
  current.ready.then(
    (worker) => {
      if (!pending || pending.id !== id) return;
      worker.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'explained' && message.id === id) {
          done(JSON.parse(message.json));
        } else if (message.type === 'failed') {
          worker.terminate();
          if (helper === current) helper = startWorker();
          const failure = failureOf(message);
          done({
            failure: failure instanceof OutOfMemory
              ? 'No hay memoria suficiente en este navegador para esta explicación.'
              : `Error del programa: ${failure.message}`,
          });
        }
      };
      worker.postMessage({ type: 'explain', id, full: false, ...question });
    },
    (error) => {
      if (helper === current) helper = startWorker();
      done({ failure: `No se pudo cargar el programa: ${error.message}` });
    },
  );
  return answer;
}

// --- Showing an explanation -------------------------------------------------------------------

// A link that opens the explanation of a question at the same bound.
function questionLink(text, question, label) {
  const link = document.createElement('button');
  link.type = 'button';
  link.className = 'why-link';
  link.textContent = text;
  link.setAttribute('aria-label', label);
  link.addEventListener('click',
    () => open({ ...question, bound: shown.bound, statement: shown.statement }));
  return link;
}

// Where `number` stands alone in text from `from` on (after "suma " if it is written so), or -1.
function findNumber(text, number, from) {
  const digits = String(number);
  for (const before of ['suma ', '']) {
    let at = text.indexOf(before + digits, from);
    while (at >= 0) {
      const start = at + before.length;
      const end = start + digits.length;
      if (!/\d/.test(text[start - 1] || '') && !/\d/.test(text[end] || '')) return start;
      at = text.indexOf(before + digits, at + 1);
    }
  }
  return -1;
}

// One line of an explanation: its sums as links, its pair too when the console names its command.
function lineElement(line, question) {
  let text = line.t;
  let pair = null;
  let counted = null;
  const command = text.match(COMMAND);
  if (command) {
    const words = command[1].replace(STATEMENT_OPTIONS, '').split(' ');
    const count = text.match(COUNTED);
    if (words[0] === '--todo') {
      // "... (sumprod-explica --todo SM W las escribe todas)": written whole here unless too long.
      if (count && Number(count[1]) <= FULL_LIMIT && !question.full) counted = Number(count[1]);
      if (counted !== null) text = text.replace(COMMAND, '');
    } else {
      if (words.length === 3) pair = { a: Number(words[1]), b: Number(words[2]) };
      text = text.replace(COMMAND, '');
    }
  }
  const element = document.createElement('p');
  if (text.startsWith('  ')) element.className = 'step';
  else if (text.startsWith('Condicion')) element.className = 'condition';
  text = text.trimStart();
  let at = 0;
  if (pair) {
    // The decomposition that passes condition 2 opens first on its line: "x + y: cumple...".
    const words = `${pair.a} + ${pair.b}`;
    if (text.startsWith(words)) {
      element.append(questionLink(words, { a: pair.a, b: pair.b },
        `${words}: por qué ${subject(pair)}`));
      at = words.length;
    }
  }
  for (const sum of line.s) {
    const start = findNumber(text, sum, at);
    if (start < 0) continue;
    element.append(text.slice(at, start));
    element.append(questionLink(String(sum), { a: sum, b: 0 },
      `${sum}: por qué ${subject({ a: sum, b: 0 })}`));
    at = start + String(sum).length;
  }
  element.append(text.slice(at));
  if (counted !== null) {
    const all = document.createElement('button');
    all.type = 'button';
    all.className = 'why-all';
    all.textContent = 'Escribirlas todas';
    all.addEventListener('click', () => open({ ...question, full: true }, { replace: true }));
    element.append(' ', all);
  }
  return element;
}

// The heading of the explanation of a question.
function headingWords(question) {
  return `Por qué: ${subject(question)}, con ${boundName(question.statement)} = ` +
    formatNumber(question.bound);
}

// Puts an answer on show: the lines of the explanation, or the reason there are none.
function render(question, answer) {
  box.textContent = '';
  heading.textContent = headingWords(question);
  if (answer.failure || answer.error) {
    status.textContent = answer.failure || answer.error;
    return;
  }
  status.textContent = '';
  const fragment = document.createDocumentFragment();
  answer.lines.forEach((line, i) => {
    const element = lineElement(line, question);
    if (i === 0) element.className = 'verdict';
    fragment.append(element);
  });
  box.append(fragment);
  box.scrollTop = 0;
}

// Brings the explanation into view: whole when it fits below the pinned summary, from its heading
// otherwise; left where it is when it is in view already.
function reveal() {
  const pinned = parseFloat(
    getComputedStyle(document.documentElement).getPropertyValue('--pinned-height')) || 0;
  const top = heading.getBoundingClientRect().top;
  const bottom = Math.max(...[heading, status, box].map((e) => e.getBoundingClientRect().bottom));
  if (top < pinned || bottom > window.innerHeight) heading.scrollIntoView({ block: 'start' });
}

// Each explanation opened from another is an entry of the browser's history, so that Back returns
// to the one before within the page rather than leaving it; the first one only marks the entry.
function remember(question, push) {
  const state = { ...(window.history.state || {}), why: { question, trail: trail.slice() } };
  if (push) window.history.pushState(state, '');
  else window.history.replaceState(state, '');
}

// Shows the explanation of the question (its answer too, if already at hand), keeping the one
// before it to go back to unless `replace` or it is the same; the focus goes to its heading, where
// reading starts. `restored` is for an entry of the history the browser went back or forward to.
export async function open(question, { replace = false, answered = null, restored = false } = {}) {
  question = { full: false, statement: null, ...question };
  const same = shown && ['bound', 'a', 'b'].every((key) => shown[key] === question[key]) &&
    JSON.stringify(shown.statement) === JSON.stringify(question.statement);
  const push = Boolean(shown) && !replace && !same;
  if (push) trail.push(shown);
  shown = question;
  if (!restored) remember(question, push);
  showBound(question.bound, question.statement);
  backButton.hidden = trail.length === 0;
  if (trail.length > 0) {
    const before = subject(trail[trail.length - 1]);
    backButton.textContent = `Volver a ${before}`.replace(' a el ', ' al ');
  }
  heading.textContent = headingWords(question);
  heading.hidden = false;
  status.textContent = 'Calculando la explicación...';
  box.textContent = '';
  box.dataset.state = 'asking';
  heading.focus({ preventScroll: true });
  reveal();
  const answer = answered || (await ask(question));
  if (answer === null || shown !== question) return;
  render(question, answer);
  box.dataset.state = answer.lines ? 'shown' : 'failed';
  reveal();
}

// Goes back to the explanation shown before the current one, as the browser's Back does.
function back() {
  if (trail.length > 0) window.history.back();
}

// The browser went back or forward to an entry an explanation left: that one again, with the
// ones before it.
window.addEventListener('popstate', (event) => {
  const state = event.state && event.state.why;
  if (!state) return;
  trail.splice(0, trail.length, ...state.trail);
  shown = null;
  open(state.question, { replace: true, restored: true });
});

// Why a number of the question is too large for every bound of the statement, in its terms.
function tooLarge(number, statement, largest) {
  const most = formatNumber(largest);
  // With a bound on the sum every statement reaches the console's largest bound.
  let why = `x, y y w son menores que SM, que llega como mucho a ${most}`;
  if (statement && statement.each) {
    why = `x e y no pasan de M, ni w de 2M, y con este enunciado M llega como mucho a ${most}`;
  }
  return `«${number}» es demasiado grande: ${why}.`;
}

// The question typed in the field, "x y" for a pair and "w" for a sum, as {a, b} (b = 0 for a sum),
// or {error} saying what is wrong with it, in the terms of the statement.
function typedQuestion(text, statement) {
  const numbers = text.trim().split(/\s+/);
  if (/[.,]/.test(text)) {
    return {
      error: 'Escribe los números solo con cifras y sepáralos con un espacio, como en ' +
        `«4 13»: «${text.trim()}» lleva ${text.includes(',') ? 'una coma' : 'un punto'}.`,
    };
  }
  if (numbers.length > 2 || !numbers.every((n) => /^-?\d+$/.test(n))) {
    return { error: 'Escribe un par de enteros "x y" o una suma "w".' };
  }
  // No bound of the statement allows a larger number; on each number, a sum reaches twice the
  // bound.
  // (Without the module's limits there is no module either, and asking says so.)
  const limits = statementBounds(statement);
  if (limits) {
    const { largest } = limits;
    const most = numbers.length === 1 && statement && statement.each ? 2 * largest : largest;
    const huge = numbers.find((n) => Math.abs(Number(n)) > most);
    if (huge !== undefined) return { error: tooLarge(huge, statement, largest) };
  }
  return { a: Number(numbers[0]), b: numbers.length === 1 ? 0 : Number(numbers[1]) };
}

// Says what is wrong with the field's question, or nothing.
function showFieldError(words) {
  fieldError.textContent = words;
  fieldError.hidden = words === '';
  if (words) field.setAttribute('aria-invalid', 'true');
  else field.removeAttribute('aria-invalid');
}

// Answers the question in the field at the current bound; the module's own words when it is bad.
async function askField() {
  // The limits that say what is too large come with the first worker loaded, or never if it fails.
  await Promise.race([boundsLoaded, helper.ready.then(() => {}, () => {})]);
  const typed = typedQuestion(field.value, currentStatement);
  if (typed.error) {
    showFieldError(typed.error);
    return;
  }
  if (currentBound === null) {
    const name = boundName(currentStatement);
    showFieldError(`Primero resuelve con un ${name}: las preguntas se hacen con el ${name} de ` +
      'la última búsqueda.');
    return;
  }
  if (field.value.trim().split(/\s+/).length === 2 && typed.b === 0) {
    // Zero as y would ask about the sum x: say it is no pair instead.
    showFieldError(
      currentStatement === null
        ? `el par x= ${typed.a} y= 0 no es candidato: hace falta 2 <= x < y y x + y < SM.`
        : `el par x= ${typed.a} y= 0 no es candidato: el enunciado no admite el 0.`);
    return;
  }
  const question = { ...typed, bound: currentBound, statement: currentStatement, full: false };
  const answer = await ask(question);
  if (answer === null) return;
  if (answer.error) {
    showFieldError(answer.error);
    return;
  }
  showFieldError('');
  await open(question, { answered: answer });
}

// The witnesses of an explanation under the statement, in the help under the field.
function witnessWords(statement) {
  if (statement === null) return CONSOLE_WITNESSES;
  if (statement.dialogue !== undefined) {
    return 'Con un diálogo, se pregunta por un par: la explicación lo sigue anuncio tras ' +
      'anuncio y dice cuál lo quita y por qué, con su testigo (los pares entre los que se ' +
      'dudaría, o el que se sabría).';
  }
  if (!statement.each) {
    return 'Cada paso da sus testigos: pares de factores que admite el enunciado, de suma menor ' +
      'que <var>SM</var>, y sumas que cumplen la condición 1.';
  }
  // The largest sums have a single decomposition: M + M and M - 1 + M, or M - 2 + M and M - 1 + M.
  const largest = statement.equal ? '2<var>M</var>\u00a0−\u00a01 y 2<var>M</var>'
    : '2<var>M</var>\u00a0−\u00a02 y 2<var>M</var>\u00a0−\u00a01';
  return 'Cada paso da sus testigos: pares de factores que admite el enunciado, que no pasan de ' +
    '<var>M</var>, y sumas que cumplen la condición 1. Antes, la condición 01 dice si S no sabe ' +
    `el par, pues las sumas mayores, ${largest}, tienen una sola descomposición.`;
}

// The bound the field asks at from now on, and its statement, named in its label and its help.
// What was wrong with a question under another statement no longer applies.
function showBound(bound, statement) {
  if (JSON.stringify(statement) !== JSON.stringify(currentStatement)) showFieldError('');
  currentBound = bound;
  currentStatement = statement;
  boundNameWords.textContent = boundName(statement);
  boundWords.textContent = bound === null ? 'el de la última búsqueda' : formatNumber(bound);
  witnesses.innerHTML = witnessWords(statement);
  // A dialogue is asked about pairs, and its lines link no sums.
  const dialogue = Boolean(statement) && statement.dialogue !== undefined;
  byId('why-or-sum').hidden = dialogue;
  byId('why-links').hidden = dialogue;
}

// The statement chosen on the page: the field asks under it until a search or an explanation
// gives it a bound.
export function followStatement(statement) {
  if (currentBound === null) showBound(null, statement);
}

// The bound of the search that read it, under its statement: new questions are asked there.
export function setBound(bound, statement = null) {
  searchBound = bound;
  searchStatement = statement;
  showBound(bound, statement);
}

// The bound at which a pair of the map of the statement is explained: the last search's bound
// while the pair is the solution there under the same statement, its first bound otherwise (where
// it becomes the solution, the question its bar raises).
export function mapBound(pair, statement = null) {
  const same = JSON.stringify(statement) === JSON.stringify(searchStatement);
  const bound = same ? searchBound : null;
  // A map that does not know what follows its limit knows the pair up to its last bar's end.
  const last = pair.lasting && pair.last !== null ? pair.last : pair.to;
  if (bound !== null && bound >= pair.from && (last < 0 || bound <= last)) return bound;
  return pair.from;
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  askField();
});
field.addEventListener('input', () => showFieldError(''));
backButton.addEventListener('click', back);
setBound(null);
