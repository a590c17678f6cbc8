/*
 * Hands requests to a JavaScript worker and collects its answers in Emscripten builds; elsewhere
 * StartSplitWorker returns null. One worker serves the whole process: DoSend posts the bytes under
 * a fresh id, and DoTake fetches the answer for that id and copies it out. Under Node a take may
 * block, while in a browser it returns at once, with or without an answer.
 */
#include "hosts/common/split_worker_client.hpp"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include <set>
#include <string>

namespace {
// The worker lives in Module.pogosawSplit: started once, never stopped (under Node it does
// not keep the process alive). Ids are the process's, so engines never mix their answers.
EM_JS(int, pogosaw_split_start, (), {
  if (Module.pogosawSplit !== undefined) return Module.pogosawSplit ? 1 : 0;
  Module.pogosawSplit = null;
  var dir = typeof scriptDirectory === "string" ? scriptDirectory : "";
  var s = { answers: new Map(), forgotten: new Set(), next: 0, failed: false, taken: null };
  try {
    if (ENVIRONMENT_IS_NODE) {
      var threads = require('worker_threads');
      var file = require('path').join(dir, 'pogosaw-split-worker.js');
      // Module.pogosawSplit is already null here, so the failure is remembered and later calls
      // return 0 without another try.
      if (!require('fs').existsSync(file)) return 0;
      var channel = new threads.MessageChannel();
      s.signal = new Int32Array(new SharedArrayBuffer(4));
      s.worker = new threads.Worker(file, { workerData: { port: channel.port2, signal: s.signal.buffer },
                                            transferList: [channel.port2] });
      s.worker.unref();
      s.port = channel.port1;
      // Messages are pulled by hand, because a thread blocked in a take runs no message events.
      s.receive = function() {
        var m;
        while ((m = threads.receiveMessageOnPort(s.port))) s.keep(m.message);
      };
    } else {
      if (typeof Worker !== 'function') return 0;
      s.worker = new Worker(dir + 'pogosaw-split-worker.js');
      s.port = s.worker;
      s.worker.onmessage = function(e) { s.keep(e.data); };
      s.worker.onerror = function(e) {
        s.failed = true;
        console.warn('pogosaw: the split worker stopped: ' + (e.message || 'no reason given'));
        e.preventDefault();
      };
      s.receive = function() {};
    }
  } catch (e) {
    console.warn('pogosaw: no split worker: ' + e);
    return 0;
  }
  s.keep = function(m) {
    // The client that sent this has gone: drop the answer and its mark together.
    if (s.forgotten.delete(m.id)) return;
    s.answers.set(m.id, m.bytes);
  };
  Module.pogosawSplit = s;
  return 1;
});

// slice copies the request out of the heap, so the transfer detaches that copy and not the
// program's memory. Ids start at 1, which leaves 0 to mean that nothing was sent.
EM_JS(double, pogosaw_split_send, (const char* data, int size), {
  var s = Module.pogosawSplit;
  if (!s || s.failed) return 0;
  var bytes = HEAPU8.slice(data, data + size);
  var id = ++s.next;
  s.port.postMessage({ id: id, bytes: bytes.buffer }, [bytes.buffer]);
  return id;
});

// The answer's length (its bytes then go in with pogosaw_split_copy), or -1 when there is
// none to have. Under Node it blocks until the answer comes; after ten seconds without one
// the worker counts as failed.
EM_JS(int, pogosaw_split_take, (double id, double* waitedMs), {
  var s = Module.pogosawSplit;
  HEAPF64[waitedMs >> 3] = 0;
  if (!s) return -1;
  s.receive();
  var t0 = 0;
  while (!s.answers.has(id)) {
    // Without a signal there is nothing to block on: browser answers come through onmessage, which
    // cannot run until this call returns.
    if (!s.signal || s.failed) return -1;
    // The clock starts only when the answer is not there yet, so a ready answer reports a wait of
    // 0.
    if (!t0) t0 = performance.now();
    // Read before the drain: if the signal changes after this, Atomics.wait sees a value other
    // than `seen` and returns at once instead of sleeping past an answer.
    var seen = Atomics.load(s.signal, 0);
    s.receive();
    if (s.answers.has(id)) break;
    if (performance.now() - t0 > 10000) {
      // From here on sends return 0.
      s.failed = true;
      console.warn('pogosaw: the split worker gave no answer in ten seconds; splits run here from now on');
      return -1;
    }
    // Wakes after a second at the latest, so the ten-second limit is checked even if no signal
    // comes.
    Atomics.wait(s.signal, 0, seen, 1000);
    s.receive();
  }
  if (t0) HEAPF64[waitedMs >> 3] = Math.max(performance.now() - t0, 1e-6);
  var bytes = s.answers.get(id);
  s.answers.delete(id);
  if (bytes.byteLength === 0) return -1;
  s.taken = new Uint8Array(bytes);
  return s.taken.length;
});

// Call once after a take that returned a length, with room for that many bytes at `to`.
EM_JS(void, pogosaw_split_copy, (char* to), {
  var s = Module.pogosawSplit;
  HEAPU8.set(s.taken, to);
  s.taken = null;
});

// An answer already here is deleted; otherwise the id is marked for `keep` to drop on arrival.
EM_JS(void, pogosaw_split_forget, (double id), {
  var s = Module.pogosawSplit;
  if (s && !s.answers.delete(id)) s.forgotten.add(id);
});

class SplitWorkerClient : public RemoteWorker {
 public:
  ~SplitWorkerClient() override {
    for (std::uint64_t id : open_) pogosaw_split_forget(static_cast<double>(id));
  }

 protected:
  std::uint64_t DoSend(std::string_view request) override {
    const auto id = static_cast<std::uint64_t>(pogosaw_split_send(request.data(), static_cast<int>(request.size())));
    if (id != 0) open_.insert(id);
    return id;
  }
  std::optional<std::string> DoTake(std::uint64_t id, double& waitedSeconds) override {
    open_.erase(id);
    double waitedMs = 0;
    const int n = pogosaw_split_take(static_cast<double>(id), &waitedMs);
    waitedSeconds = waitedMs / 1000;
    if (n < 0) return std::nullopt;
    std::string answer(static_cast<std::size_t>(n), '\0');
    pogosaw_split_copy(answer.data());
    return answer;
  }

 private:
  std::set<std::uint64_t> open_;  // sent, not taken: forgotten when the engine goes
};
}  // namespace

std::unique_ptr<RemoteWorker> StartSplitWorker() {
  if (!pogosaw_split_start()) return nullptr;
  return std::make_unique<SplitWorkerClient>();
}
#else
std::unique_ptr<RemoteWorker> StartSplitWorker() { return nullptr; }
#endif
