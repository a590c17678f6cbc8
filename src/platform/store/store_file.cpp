/*
 * Converts the stored values to a text file and back: a header line, one "key value" line per
 * entry, and a closing line with the entry count and a checksum. Format hashes everything before
 * the closing line, and Parse rebuilds that same byte range to compare. Parse accepts a file as a
 * whole or refuses it with the number of the offending line; it never hands back some of the
 * entries as a success.
 */
#include "platform/store/store_file.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace {
constexpr std::size_t kMaxKeyLength = 200;
constexpr std::string_view kFooterWord = "end";

// Relies on unsigned 32-bit wraparound. Format and Parse share it, so changing it makes existing
// files fail their checksum.
std::uint32_t Fnv1a(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The whole text must be one number: "12x", " 12", "+12" and values too large for T all give
// false.
template <class T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// Each space separates, so doubled or trailing ones yield empty words: "a  1" gives three words
// and Parse refuses it. The views point into the caller's line.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) space = line.size();
    words.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  return words;
}

StoreFile::ParseResult Refuse(std::size_t lineNumber, std::string_view why) {
  StoreFile::ParseResult r;
  r.error = fmt::format("line {}: {}", lineNumber, why);
  return r;
}

// A file whose every line ends in "\r\n" (an editor's Windows line ends) reads as the same
// text with "\n"; a file that mixes the two is damaged and left as it is.
std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  std::size_t lines = 0, crlf = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lines;
      if (i > 0 && text[i - 1] == '\r') ++crlf;
    }
  // Three lines with only two "\r\n" come back unchanged, and the stray '\r' then makes Parse
  // refuse its line.
  if (crlf == 0 || crlf != lines) return std::string(text);
  out.reserve(text.size() - crlf);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}
}  // namespace

bool StoreFile::IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (unsigned char c : key) {
    // Shuts out the space that separates key from value and the newline that ends an entry, along
    // with control and non-ASCII bytes.
    if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}

std::string StoreFile::Format(const StoreValues& values) {
  std::string body = fmt::format("{}\n", kHeader);
  for (const auto& [key, value] : values) body += fmt::format("{} {}\n", key, value);
  // The checksum covers the header and entries but not this line. Padding to eight digits matters,
  // as Parse insists on exactly eight.
  return body + fmt::format("{} {} {:08x}\n", kFooterWord, values.size(), Fnv1a(body));
}

StoreFile::ParseResult StoreFile::Parse(std::string_view original) {
  // Must outlive the parsing below: lines and words are views into this string.
  const std::string normalised = WithoutCarriageReturns(original);
  const std::string_view text = normalised;
  if (text.empty()) return Refuse(1, "file is empty");

  // Every line a writer produces ends in a newline; a missing one means the file was cut.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      return Refuse(lines.size() + 1, "incomplete last line (file truncated)");
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }

  if (lines[0] != kHeader) {
    constexpr std::string_view kName = "pogosaw-prefs ";
    int version = 0;
    // A well-formed header with another version number gets its own message, so it is not mistaken
    // for damage.
    if (lines[0].starts_with(kName) && ParseNumber(lines[0].substr(kName.size()), version)) {
      return Refuse(1, fmt::format("unsupported format version {}", version));
    }
    return Refuse(1, fmt::format("expected '{}'", kHeader));
  }

  ParseResult result;
  // Length of the text up to the current line, newlines included. An entry "lives 3" adds 8, so at
  // the closing line this spans exactly what Format hashed.
  std::size_t bodyBytes = lines[0].size() + 1;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string_view> words = SplitSpaces(lines[i]);
    bool last = i + 1 == lines.size();
    // Three words are required, so a key named "end" still works: "end 5" has two and is read as
    // an entry.
    if (last && words.size() == 3 && words[0] == kFooterWord) {
      std::size_t count = 0;
      std::uint32_t sum = 0;
      if (!ParseNumber(words[1], count) || words[2].size() != 8 || !ParseNumber(words[2], sum, 16)) {
        return Refuse(i + 1, "expected 'end <count> <checksum>'");
      }
      if (count != result.values.size()) {
        return Refuse(i + 1, fmt::format("closing line counts {} entries, found {}", count,
                                         result.values.size()));
      }
      if (sum != Fnv1a(text.substr(0, bodyBytes))) return Refuse(i + 1, "checksum mismatch");
      result.ok = true;
      return result;
    }
    int value = 0;
    if (words.size() != 2 || !IsValidKey(words[0]) || !ParseNumber(words[1], value)) {
      return Refuse(i + 1, "expected 'key value'");
    }
    if (!result.values.emplace(std::string(words[0]), value).second) {
      return Refuse(i + 1, fmt::format("duplicate key '{}'", words[0]));
    }
    bodyBytes += lines[i].size() + 1;
  }
  return Refuse(lines.size() + 1, "missing closing line (file truncated)");
}
