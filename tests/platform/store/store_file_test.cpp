/*
 * Checks the text form of the store in both directions: Format turns key and value pairs into
 * text, and Parse turns text back or refuses it with one error naming a line. The damaged cases
 * start from Format's own output for kTwo and change one thing each, so the expected message shows
 * which of Parse's checks catches it. Key rules are tested on their own through IsValidKey.
 */
#include "platform/store/store_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const StoreValues kTwo{{"Level", 3}, {"ToggleHaptic", 1}};

// Changes the first occurrence of `from`, which must be present: otherwise find gives npos and the
// string's replace throws std::out_of_range.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(StoreFile, FormatRoundTripsThroughParse) {
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit in an
  // int.
  StoreValues values{{"Level", 3}, {"ToggleHaptic", 0}, {"min", -2147483647 - 1}, {"max", 2147483647},
                     {"odd:key/with~marks", 7}};
  StoreFile::ParseResult parsed = StoreFile::Parse(StoreFile::Format(values));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.values, values);
}

TEST(StoreFile, EmptyStoreRoundTrips) {
  StoreFile::ParseResult parsed = StoreFile::Parse(StoreFile::Format({}));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.values.empty());
}

TEST(StoreFile, FormatIsHeaderSortedEntriesAndClosingLine) {
  // Pins the exact bytes, checksum included, so a change of format that Format and Parse share,
  // which a round trip cannot notice, fails here.
  EXPECT_EQ(StoreFile::Format(kTwo), "pogosaw-prefs 1\nLevel 3\nToggleHaptic 1\nend 2 2729f44e\n");
}

struct RefusedCase {
  const char* what;
  std::string text;
  const char* error;
};

std::vector<RefusedCase> RefusedCases() {
  const std::string good = StoreFile::Format(kTwo);
  const std::string body = good.substr(0, good.find("end "));
  return {
      {"empty", "", "line 1: file is empty"},
      {"cut mid-line", good.substr(0, good.size() - 3), "line 4: incomplete last line (file truncated)"},
      {"cut before closing line", body, "line 4: missing closing line (file truncated)"},
      {"header only", "pogosaw-prefs 1\n", "line 2: missing closing line (file truncated)"},
      {"foreign header", "hello world\n", "line 1: expected 'pogosaw-prefs 1'"},
      {"newer version", Replace(good, "pogosaw-prefs 1", "pogosaw-prefs 2"), "line 1: unsupported format version 2"},
      {"value not a number", Replace(good, "Level 3", "Level x3"), "line 2: expected 'key value'"},
      {"value out of range", Replace(good, "Level 3", "Level 99999999999"), "line 2: expected 'key value'"},
      {"double space", Replace(good, "Level 3", "Level  3"), "line 2: expected 'key value'"},
      {"missing value", Replace(good, "Level 3", "Level"), "line 2: expected 'key value'"},
      {"control byte in key", Replace(good, "Level 3", std::string("Le\x01vel 3")), "line 2: expected 'key value'"},
      {"windows line ends", Replace(good, "pogosaw-prefs 1\n", "pogosaw-prefs 1\r\n"),
       "line 1: expected 'pogosaw-prefs 1'"},
      {"duplicate key", Replace(good, "ToggleHaptic 1", "Level 4"), "line 3: duplicate key 'Level'"},
      {"changed value", Replace(good, "Level 3", "Level 4"), "line 4: checksum mismatch"},
      {"lost entry", Replace(good, "ToggleHaptic 1\n", ""), "line 3: closing line counts 2 entries, found 1"},
      {"garbled checksum", body + "end 2 zz\n", "line 4: expected 'end <count> <checksum>'"},
      {"text after closing line", good + "Level 5\n", "line 4: expected 'key value'"},
  };
}

TEST(StoreFile, RefusesDamagedTextNamingTheLine) {
  for (const RefusedCase& c : RefusedCases()) {
    SCOPED_TRACE(c.what);
    StoreFile::ParseResult parsed = StoreFile::Parse(c.text);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, c.error);
    // Entries read before the bad line are not handed out either.
    EXPECT_TRUE(parsed.values.empty());
  }
}

// An editor may save the file with Windows line ends on every line: it reads as written.
// A file that mixes the two stays refused (see the damaged cases above).
TEST(StoreFile, WindowsLineEndsOnEveryLineReadAsTheSameValues) {
  std::string crlf;
  for (char c : StoreFile::Format(kTwo)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  StoreFile::ParseResult parsed = StoreFile::Parse(crlf);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.values, kTwo);
  // Four characters are "4e\r\n", so the cut falls inside the checksum as in the plain case.
  EXPECT_EQ(StoreFile::Parse(crlf.substr(0, crlf.size() - 4)).error, "line 4: incomplete last line (file truncated)");
}

TEST(StoreFile, KeysArePrintableWithoutSpaces) {
  struct Case {
    std::string key;
    bool valid;
  } cases[] = {
      {"Level", true}, {"a", true}, {"x.y-z_1", true}, {std::string(200, 'k'), true},
      {"", false}, {"two words", false}, {"tab\tkey", false}, {"new\nline", false},
      {std::string(201, 'k'), false}, {"caf\xc3\xa9", false}, {std::string("nul\0", 4), false},
  };
  // The limit lies between 200 and 201 characters. The explicit length 4 keeps the zero byte in
  // the last key, which a plain literal would lose.
  for (const Case& c : cases) {
    EXPECT_EQ(StoreFile::IsValidKey(c.key), c.valid) << c.key;
  }
}
}  // namespace
