// The floor splits' own small program, for builds without threads: it runs in a worker
// beside the game's (a Web Worker, a Node worker thread) and answers split requests as
// bytes, in the order they come (split_worker.js carries them).
#include "cutting/measure_cut.hpp"
#include "cutting/split_wire.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

namespace {
Cutting::SplitRunner runner;
std::string answer;
}  // namespace

extern "C" {
/// Runs request `id` (`size` bytes at `data`); the answer's length, its bytes at
/// pogosaw_split_answer() until the next call. An id travels as a JavaScript number.
EMSCRIPTEN_KEEPALIVE int pogosaw_split_run(double id, const char* data, int size) {
  answer = runner.Run(static_cast<std::uint64_t>(id), std::string_view(data, static_cast<std::size_t>(size)));
  return static_cast<int>(answer.size());
}
EMSCRIPTEN_KEEPALIVE const char* pogosaw_split_answer() { return answer.data(); }
}

int main() {
  // Compiled and warm before the first cut comes.
  Cutting::WarmUpSplit();
  return 0;
}
