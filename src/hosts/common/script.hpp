#pragma once
// Input scripts: one command a line, "<frame> <command> <args>", '#' starts a comment.
// Both hosts replay them; the desktop host also records play in this form.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand {
  enum class Kind { Axes, Stick, Key, Press, Release, Tap, Pick, Place, Remove, State, Click };
  int frame = 0;
  Kind kind = Kind::Axes;
  float a = 0, b = 0;  // axes/stick: vertical, horizontal; press/release: x, y; tap/pick/place: x, z
  std::string text;    // key name, object name or path, or file
  int line = 0;        // source line, for messages
};

struct Script {
  /// The largest script file Load reads.
  static constexpr std::size_t kMaxScriptBytes = 16u << 20;

  std::vector<ScriptCommand> commands;  // sorted by frame, file order within a frame

  /// Parses script text. On a malformed line returns nullopt and sets `error` to
  /// "<source>:<line>: <what was expected>".
  static std::optional<Script> Parse(std::string_view text, std::string_view source, std::string& error);
  /// Reads a script from a regular file of at most kMaxScriptBytes.
  static std::optional<Script> Load(const std::string& path, std::string& error);

  /// The text form of one command (what Parse reads back).
  static std::string Format(const ScriptCommand& c);
};
