// The page's worker: loads the WebAssembly module, then holds one conversation (or draws up the
// map of every bound) and posts its transcript, progress and solutions to the page.
'use strict';

importScripts('sumprod.js');

// Kept pieces of the transcript gathered until the flush that ends them.
let pieces = [];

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
    postMessage({ type: 'solution', x, y });
  },
  onProgress(share, condition1) {
    postMessage({ type: 'progress', share, condition1 });
  },
  onAbort(what) {
    postMessage({ type: 'failed', what: String(what) });
  },
});

// The conversation on the typed text, whatever its length (the stack holds little).
function converse(module, typed) {
  const length = module.lengthBytesUTF8(typed) + 1;
  const text = module._malloc(length);
  module.stringToUTF8(typed, text, length);
  const ok = module._web_converse(text) === 1;
  module._free(text);
  return ok;
}

ready.then((module) => {
  // A worker serves one request: the conversation leaves its bound in the
  // module, as the console program leaves it in the process.
  let served = false;
  onmessage = (event) => {
    if (served) return;
    served = true;
    const request = event.data;
    if (request.type === 'converse') {
      const ok = converse(module, request.typed);
      postMessage({ type: 'done', ok, bound: module._web_bound() });
    } else if (request.type === 'map') {
      postMessage({ type: 'map', limit: request.limit, pairs: knownMapFacts(request.limit) });
    }
  };
  postMessage({ type: 'ready' });
});

// The published facts about which pairs are the solution at which bounds, up to 5486: a stand-in
// for the map computed in full. Each pair is {x, y, from, to, lasting}.
function knownMapFacts(limit) {
  const facts = [
    { x: 4, y: 13, from: 66, to: 1685 },
    { x: 4, y: 61, from: 1686, to: 1970 },
    { x: 16, y: 73, from: 1971, to: 2522 },
    { x: 16, y: 111, from: 2523, to: 4721 },
    { x: 67, y: 82, from: 4722, to: 5486 },
  ];
  return facts
    .filter((pair) => pair.from <= limit)
    .map((pair) => ({ ...pair, to: Math.min(pair.to, limit), lasting: pair.to >= limit }));
}
