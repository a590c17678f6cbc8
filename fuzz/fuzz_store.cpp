// The saved-level reader: any file either reads whole or is refused with a reason naming
// the line, and what reads writes back as the same values. All in memory: nothing is written
// to disk, so the fuzzer runs fast and leaves nothing behind. (How the store treats the file
// on disk, unreadable ones included, is the store's unit tests' business.)
#include "platform/store/store_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoreFile::ParseResult r = StoreFile::Parse(text);
  if (!r.ok) {
    if (r.error.rfind("line ", 0) != 0) std::abort();
    for (unsigned char c : r.error)
      if (c < 0x20 || c > 0x7e) std::abort();  // the reason never echoes raw bytes
    if (!r.values.empty()) std::abort();       // a refused file gives no values at all
    return 0;
  }
  for (const auto& [key, value] : r.values)
    if (!StoreFile::IsValidKey(key)) std::abort();
  const std::string written = StoreFile::Format(r.values);
  StoreFile::ParseResult again = StoreFile::Parse(written);
  if (!again.ok || again.values != r.values) std::abort();
  if (StoreFile::Format(again.values) != written) std::abort();  // one text per set of values
  return 0;
}
