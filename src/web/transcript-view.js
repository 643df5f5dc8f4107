// The transcript of the current search as it streams in: kept text in blocks laid out only when in
// view, notes for lines left out, the tail, and the whole text while it stays small enough to save;
// each sum meeting condition 1 and each solution with a "por qué" button.
import { omittedText } from './format.js';

const transcriptBox = document.getElementById('transcript');
const keptBox = document.getElementById('kept');
const tailNote = document.getElementById('tail-note');
const tailBox = document.getElementById('tail');
const foldButton = document.getElementById('transcript-fold');

// Blocks of the transcript hold about this much text (some 300 lines), so
// that scrolling lays out only a few of them at a time.
const BLOCK_BYTES = 16384;

// The lines that get a "por qué" button: a sum meeting condition 1 (its first line), a solution.
const SUM_LINE = /^La suma w = (\d+) cumple la condicion 1\.$/;
const PAIR_LINE = /^x= (\d+)\ty= (\d+)$/;
// A pair left after a dialogue, in the lines of the dialogue's verdict.
const LEFT_LINE = /^(?: {2}|Queda el par )x= (\d+) y= (\d+)(?::|$)/;

// The button after a line asking why its sum or pair gets its verdict. Its words come from the
// style sheet, so that the transcript's text stays the program's own.
function whyButton(a, b) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'why-button';
  button.tabIndex = -1;
  button.dataset.a = a;
  button.dataset.b = b;
  button.setAttribute('aria-label',
    b === '0' ? `Por qué: la suma w = ${a}` : `Por qué: el par x = ${a}, y = ${b}`);
  return button;
}

// Fills an element with text, a button after each line that gets one.
function fillLines(element, text) {
  let plain = 0; // where the text not yet added starts
  for (let at = 0; at < text.length;) {
    let end = text.indexOf('\n', at);
    if (end < 0) end = text.length;
    if (text.startsWith('La suma w = ', at) || text.startsWith('x= ', at) ||
        text.startsWith('  x= ', at) || text.startsWith('Queda el par x= ', at)) {
      const line = text.slice(at, end);
      const sum = line.match(SUM_LINE);
      const pair = sum ? null : line.match(PAIR_LINE) || line.match(LEFT_LINE);
      if (sum || pair) {
        const button = sum ? whyButton(sum[1], '0') : whyButton(pair[1], pair[2]);
        element.append(text.slice(plain, end), button);
        plain = end;
      }
    }
    at = end + 1;
  }
  if (plain < text.length) element.append(text.slice(plain));
}

// One block of the transcript's text.
function textBlock(text) {
  const block = document.createElement('div');
  fillLines(block, text);
  return block;
}

// What the transcript keeps of the current search; rendered once per frame.
export const transcript = {
  pending: [], // text messages not yet on screen
  wholeChunks: [], // the whole text, while it stays small enough to save
  wholeDropped: false,
  frame: 0,
  open: null, // the block holding an unfinished last line
  roving: null, // the one "por qué" button in the tab order
  onWhy: () => {}, // called with {a, b} when a "por qué" button is pressed

  // Empties the box for a new search.
  reset() {
    this.pending = [];
    this.wholeChunks = [];
    this.wholeDropped = false;
    this.open = null;
    this.roving = null;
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
    const tailFocus = tailBox.contains(document.activeElement) ? document.activeElement : null;
    tailBox.textContent = '';
    fillLines(tailBox, last.tail);
    if (tailFocus) this.refocus(tailFocus);
    this.keepTabStop();
    this.pending = [];
    if (this.follow) this.scrollToEnd();
    showFold();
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

  // The "por qué" buttons of the transcript, in order.
  whyButtons() {
    return [...transcriptBox.querySelectorAll('.why-button')];
  },

  // Keeps one "por qué" button in the tab order: the last one focused while it is on screen,
  // the first one otherwise.
  keepTabStop() {
    if (this.roving && this.roving.isConnected) return;
    this.roving = transcriptBox.querySelector('.why-button');
    if (this.roving) this.roving.tabIndex = 0;
  },

  // Moves the tab stop (and the focus) to a button.
  focusWhy(button) {
    if (this.roving && this.roving !== button) this.roving.tabIndex = -1;
    this.roving = button;
    button.tabIndex = 0;
    button.focus();
  },

  // The tail is written anew at each flush: the focus goes back to its button for the same line,
  // or to the transcript when that line has left the tail.
  refocus(old) {
    const same = [...tailBox.querySelectorAll('.why-button')].find(
      (button) => button.dataset.a === old.dataset.a && button.dataset.b === old.dataset.b);
    if (same) this.focusWhy(same);
    else transcriptBox.focus();
  },

  // Whether the program has written anything in this search.
  written() {
    return this.wholeDropped || this.wholeChunks.length > 0;
  },

  // The whole text as the console program prints it, or null once it outgrew what is kept.
  whole() {
    return this.wholeDropped ? null : this.wholeChunks.join('');
  },
};

// The fold of a long transcript (on a phone only, by the style sheet): its button shows while the
// text is longer than the fold, or unfolded.
function showFold() {
  const folded = transcriptBox.classList.contains('folded');
  foldButton.hidden = folded && transcriptBox.scrollHeight <= transcriptBox.clientHeight + 1;
  foldButton.textContent = folded ? 'Ver la transcripción entera' : 'Plegarla a sus últimas líneas';
  foldButton.setAttribute('aria-expanded', String(!folded));
}

transcriptBox.classList.add('folded');
foldButton.addEventListener('click', () => {
  transcriptBox.classList.toggle('folded');
  showFold();
  if (transcriptBox.classList.contains('folded')) transcript.scrollToEnd();
});
new ResizeObserver(showFold).observe(transcriptBox);

transcriptBox.addEventListener('scroll', () => transcript.onScroll());
transcriptBox.addEventListener('click', (event) => {
  const button = event.target.closest('.why-button');
  if (!button) return;
  transcript.focusWhy(button);
  transcript.onWhy({ a: Number(button.dataset.a), b: Number(button.dataset.b) });
});
// Arrows go from one "por qué" button to the next, as on the map's bars; Home and End to the ends.
transcriptBox.addEventListener('keydown', (event) => {
  if (!event.target.classList.contains('why-button')) return;
  const buttons = transcript.whyButtons();
  const at = buttons.indexOf(event.target);
  const moves = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: buttons.length - 1 };
  if (!(event.key in moves)) return;
  event.preventDefault();
  const next = buttons[Math.min(buttons.length - 1, Math.max(0, moves[event.key]))];
  transcript.focusWhy(next);
  next.scrollIntoView({ block: 'nearest' });
});
// Blocks take their real height only once laid out, which can be frames after they arrive (or
// when the page is scrolled to them): the end is followed then too.
new ResizeObserver(() => {
  if (transcript.follow) transcript.scrollToEnd();
}).observe(keptBox);
