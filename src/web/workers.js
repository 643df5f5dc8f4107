// The page's side of its workers: starting one ahead of its request, and the ways one can fail,
// each a type of its own so that the page words them without reading their messages.

// Whatever stops a worker from serving its request.
export class WorkerFailure extends Error {
  constructor(message, options) {
    super(message, options);
    this.name = new.target.name;
  }
}

// The worker or its WebAssembly module could not load (a page opened as a file, say).
export class LoadFailure extends WorkerFailure {}

// The program ran out of memory.
export class OutOfMemory extends WorkerFailure {}

// The program stopped for any other reason.
export class ProgramFailure extends WorkerFailure {}

// The failure a worker's 'failed' message reports, by its kind.
export function failureOf(message) {
  return message.kind === 'memory'
    ? new OutOfMemory('out of memory')
    : new ProgramFailure(message.what || 'error');
}

// The least and the largest bound of each statement ({smallest, largest}), as the module has them,
// by statementKey(); filled in when the first worker has loaded.
const bounds = new Map();
let boundsKnown;
// Resolves once the bounds of every statement are known.
export const boundsLoaded = new Promise((resolve) => {
  boundsKnown = resolve;
});

// One statement (null for the console program's) as a key of the bounds; a dialogue's statement
// (one with a `dialogue`) has the bounds of the dialogue engine, whatever the dialogue.
function statementKey(statement) {
  const { lowest, equal, each } = statement || { lowest: 2, equal: false, each: false };
  const dialogue = statement && statement.dialogue !== undefined ? ' dialogo' : '';
  return `${lowest} ${equal} ${each}${dialogue}`;
}

// The least bound with a pair and the largest the page works out under the statement (null for the
// console program's): {smallest, largest}, or null before any worker has loaded.
export function statementBounds(statement) {
  return bounds.get(statementKey(statement)) || null;
}

// A worker loading the module; `ready` resolves once it can take its one request, and rejects
// with a LoadFailure if it never can.
export function startWorker() {
  let worker;
  try {
    worker = new Worker('worker.js');
  } catch (error) {
    const failed = Promise.reject(new LoadFailure(String(error.message || error), { cause: error }));
    failed.catch(() => {});
    return { worker: null, ready: failed };
  }
  const ready = new Promise((resolve, reject) => {
    const listen = (event) => {
      if (event.data.type === 'ready') {
        worker.removeEventListener('message', listen);
        if (bounds.size === 0) {
          for (const { statement, smallest, largest } of event.data.bounds) {
            bounds.set(statementKey(statement), { smallest, largest });
          }
          boundsKnown();
        }
        resolve(worker);
      } else if (event.data.type === 'failed') {
        reject(new LoadFailure(event.data.what || 'error', { cause: failureOf(event.data) }));
      }
    };
    worker.addEventListener('message', listen);
    worker.addEventListener('error', (event) =>
      reject(new LoadFailure(event.message || 'the worker did not load')));
  });
  // A failure is reported by whoever uses the worker.
  ready.catch(() => {});
  return { worker, ready };
}
