#pragma once
// The text form of a store:
//
//   pogosaw-prefs 1
//   Level 3
//   ToggleHaptic 1
//   end 2 2729f44e
//
// A header with the format version, one `key value` line per entry (sorted), and a
// closing line with the entry count and an FNV-1a checksum of everything before it,
// so a truncated or garbled file is recognised instead of half read.
#include <functional>
#include <map>
#include <string>
#include <string_view>

using StoreValues = std::map<std::string, int, std::less<>>;

namespace StoreFile {
inline constexpr std::string_view kHeader = "pogosaw-prefs 1";

/// Keys are 1 to 200 printable ASCII characters with no spaces.
bool IsValidKey(std::string_view key);

/// The file text for these values. Every key must be valid.
std::string Format(const StoreValues& values);

struct ParseResult {
  bool ok = false;
  StoreValues values;
  /// Why the text was refused, naming the line: "line 3: expected 'key value'".
  std::string error;
};

/// Reads the file text; anything short of a complete, consistent file is refused whole.
ParseResult Parse(std::string_view text);
}  // namespace StoreFile
