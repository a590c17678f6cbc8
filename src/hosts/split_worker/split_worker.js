// Runs the game's floor splits off the main thread, in a Web Worker or a Node worker thread.
// Requests come as {id, bytes}, in order; each gets an answer {id, bytes}, empty when the
// split could not run (the game then works it out itself). Under Node the answer is also
// signalled through shared memory, so that the runner can block for it.
'use strict';

var inNode = typeof process === 'object' && process.versions && process.versions.node && typeof importScripts !== 'function';
var port, signal = null, split = null, broken = false, queued = [];

function answer(id, bytes) {
  port.postMessage({ id: id, bytes: bytes }, [bytes]);
  if (signal) {
    Atomics.add(signal, 0, 1);
    Atomics.notify(signal, 0);
  }
}

function run(request) {
  var out = new ArrayBuffer(0);
  if (!broken) {
    var data = new Uint8Array(request.bytes), at = 0;
    try {
      at = split._malloc(Math.max(data.length, 1));
      split.HEAPU8.set(data, at);
      var n = split._pogosaw_split_run(request.id, at, data.length);
      var from = split._pogosaw_split_answer();
      out = split.HEAPU8.slice(from, from + n).buffer;
    } catch (e) {
      // A trap leaves the module's state unknown: no more splits here.
      broken = true;
      console.warn('pogosaw split worker: ' + e);
    } finally {
      if (at && !broken) split._free(at);
    }
  }
  answer(request.id, out);
}

function take(request) {
  if (split || broken) run(request);
  else queued.push(request);
}

function ready(module) {
  split = module;
  queued.splice(0).forEach(run);
}

function failed(e) {
  broken = true;
  console.warn('pogosaw split worker: the module did not load: ' + e);
  queued.splice(0).forEach(run);
}

if (inNode) {
  var threads = require('worker_threads');
  port = threads.workerData.port;
  signal = new Int32Array(threads.workerData.signal);
  port.on('message', take);
  var path = require('path');
  // Node's fetch cannot read a local file: hand the module its bytes.
  var binary = require('fs').readFileSync(path.join(__dirname, 'pogosaw-split.wasm'));
  require(path.join(__dirname, 'pogosaw-split.js'))({ wasmBinary: binary }).then(ready, failed);
} else {
  port = self;
  self.onmessage = function (e) { take(e.data); };
  try {
    importScripts('pogosaw-split.js');
    PogosawSplit().then(ready, failed);
  } catch (e) {
    failed(e);
  }
}
