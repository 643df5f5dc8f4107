// The page's worker: loads the WebAssembly module, then holds one conversation (or works out the
// map of every bound) and posts its transcript, progress and solutions (or the map) to the page;
// or answers, one after another, questions of why a pair or a sum gets its verdict. A request with
// a statement ({lowest, equal, each}) is about that statement of the puzzle; without one, about
// the console program's; with a dialogue too ({lowest, equal, each, dialogue}, the dialogue's
// text), about that dialogue under the statement.
'use strict';

importScripts('sumprod.js');

// Kept pieces of the transcript gathered until the flush that ends them.
let pieces = [];
// The pairs of the map, as they come.
let mapPairs = [];
// The solutions found so far, for the verdict's words.
let solutions = 0;

const ready = createSumprod({
  onPiece(omitted, text) {
    pieces.push({ omitted, text });
  },
  onUpdate(tailOmitted, tail, whole, wholeDropped) {
    postMessage({ type: 'text', pieces, tailOmitted, tail, whole, wholeDropped });
    pieces = [];
  },
  onBound(bound) {
    postMessage({ type: 'bound', bound });
  },
  onSolution(x, y) {
    solutions += 1;
    postMessage({ type: 'solution', x, y });
  },
  onProgress(share, condition1) {
    postMessage({ type: 'progress', share, condition1 });
  },
  onMapPair(x, y, from, to, lasting, last) {
    // -2: what becomes of the pair past the limit is not known (null).
    mapPairs.push({ x, y, from, to, lasting, last: last === -2 ? null : last });
  },
  onAbort(what) {
    // Built without C++ exceptions, the module aborts with no reason when memory runs out;
    // every other abort (a module that cannot load, say) gives one.
    postMessage({ type: 'failed', kind: what ? 'program' : 'memory', what: String(what || '') });
  },
});

// Calls use(pointer) with the text in the module's memory, whatever its length.
function withText(module, text, use) {
  const length = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(length);
  module.stringToUTF8(text, pointer, length);
  try {
    return use(pointer);
  } finally {
    module._free(pointer);
  }
}

// A statement's flags as the module takes them.
const flags = (statement) => [statement.lowest, statement.equal ? 1 : 0, statement.each ? 1 : 0];

// A request about a dialogue rather than the puzzle's own conditions?
const isDialogue = (statement) => Boolean(statement) && statement.dialogue !== undefined;

// The dialogue at the bound typed: 1 when all was written, 3 when the dialogue cannot be read, 4
// when it cannot be asked at that bound.
function converseDialogue(module, typed, statement) {
  return withText(module, typed, (bound) => withText(module, statement.dialogue,
    (text) => module._web_dialogue_converse(bound, text, ...flags(statement))));
}

// The conversation on the typed text, whatever its length (the stack holds little): 1 when all of
// it was written, 2 when the bound is too large for the statement (then nothing was), else 0.
function converse(module, typed, statement) {
  const length = module.lengthBytesUTF8(typed) + 1;
  const text = module._malloc(length);
  module.stringToUTF8(typed, text, length);
  const result = statement
    ? module._web_statement_converse(text, statement.lowest, statement.equal ? 1 : 0,
      statement.each ? 1 : 0)
    : module._web_converse(text);
  module._free(text);
  return result;
}

// The explanation at bound of the pair (a, b), or of the sum a when b is 0, as the module's JSON
// text: {"lines": [...]} or {"error": "..."}.
function explain(module, { bound, a, b, full, statement }) {
  if (isDialogue(statement)) {
    return withText(module, statement.dialogue, (text) => module.UTF8ToString(
      module._web_dialogue_explain(text, ...flags(statement), bound, a, b)));
  }
  // The console's statement is 2, 0, 0; the module tells it from the others.
  const chosen = statement || { lowest: 2, equal: false, each: false };
  return module.UTF8ToString(module._web_explain(chosen.lowest, chosen.equal ? 1 : 0,
    chosen.each ? 1 : 0, bound, a, b, full ? 1 : 0));
}

// The least and the largest bound of every statement, as the module has them, for the page to
// name and enforce: [{statement: null or {lowest, equal, each}, smallest, largest}].
function boundsOfStatements(module) {
  const all = [];
  for (const each of [false, true]) {
    for (const lowest of [2, 3]) {
      for (const equal of [false, true]) {
        const limits = JSON.parse(module.UTF8ToString(
          module._web_bounds(lowest, equal ? 1 : 0, each ? 1 : 0)));
        const isConsole = lowest === 2 && !equal && !each;
        all.push({ statement: isConsole ? null : { lowest, equal, each }, ...limits });
      }
    }
    // A dialogue takes numbers from 1 too.
    for (const lowest of [1, 2, 3]) {
      for (const equal of [false, true]) {
        const limits = JSON.parse(module.UTF8ToString(
          module._web_dialogue_bounds(lowest, equal ? 1 : 0, each ? 1 : 0)));
        all.push({ statement: { lowest, equal, each, dialogue: '' }, ...limits });
      }
    }
  }
  return all;
}

ready.then((module) => {
  // A worker serves one conversation or one map: the conversation leaves its bound in the
  // module, as the console program leaves it in the process. Explanations read nothing the
  // conversation leaves, so a worker that explains answers as many as it is asked.
  let served = false;
  onmessage = (event) => {
    const request = event.data;
    if (request.type === 'explain') {
      let json;
      try {
        json = explain(module, request);
      } catch (error) {
        // After an abort, which onAbort has reported already.
        postMessage({ type: 'failed', kind: 'program', what: String(error) });
        return;
      }
      postMessage({ type: 'explained', id: request.id, json });
      return;
    }
    if (served) return;
    served = true;
    if (request.type === 'converse') {
      let result;
      try {
        result = isDialogue(request.statement)
          ? converseDialogue(module, request.typed, request.statement)
          : converse(module, request.typed, request.statement);
      } catch (error) {
        // After an abort, which onAbort has reported already.
        postMessage({ type: 'failed', kind: 'program', what: String(error) });
        return;
      }
      // The verdict in the words every program prints, from the program itself.
      // A dialogue lists its first pairs left only, and counts them all.
      const count = isDialogue(request.statement) ? module._web_dialogue_left() : solutions;
      const words = module.UTF8ToString(module._web_verdict_words(Math.min(count, 2)));
      postMessage({
        type: 'done', ok: result === 1, tooLarge: result === 2, bound: module._web_bound(),
        solutions: count, words,
        // Why a dialogue could not be said: its text unread ('dialogue') or its bound ('bound').
        refused: result === 3 ? 'dialogue' : result === 4 ? 'bound' : null,
        message: result >= 3 ? module.UTF8ToString(module._web_dialogue_message()) : '',
      });
    } else if (request.type === 'map') {
      const { statement } = request;
      if (isDialogue(statement)) {
        const read = withText(module, statement.dialogue,
          (text) => module._web_dialogue_map(text, ...flags(statement), request.limit));
        if (!read) {
          postMessage({ type: 'map', limit: request.limit, pairs: [],
            error: module.UTF8ToString(module._web_dialogue_message()) });
          return;
        }
      } else {
        // No statement is the console's: from 2, distinct, a bound on the sum.
        const { lowest = 2, equal = false, each = false } = statement || {};
        module._web_statement_map(lowest, equal ? 1 : 0, each ? 1 : 0, request.limit);
      }
      postMessage({ type: 'map', limit: request.limit, pairs: mapPairs });
    }
  };
  postMessage({ type: 'ready', bounds: boundsOfStatements(module) });
});
