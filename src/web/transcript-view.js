// The transcript of the current search as it streams in: kept text in blocks laid out only when in
// view, notes for lines left out, the tail, and the whole text while it stays small enough to save.
import { omittedText } from './format.js';

const transcriptBox = document.getElementById('transcript');
const keptBox = document.getElementById('kept');
const tailNote = document.getElementById('tail-note');
const tailBox = document.getElementById('tail');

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
export const transcript = {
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

  // Whether the program has written anything in this search.
  written() {
    return this.wholeDropped || this.wholeChunks.length > 0;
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
