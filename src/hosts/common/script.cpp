#include "hosts/common/script.hpp"

#include "platform/log/debug.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct CommandForm {
  const char* name;
  ScriptCommand::Kind kind;
  const char* usage;  // what the arguments must be
};

// Names match exactly, case included; the usage text follows "expected" in Parse's error message.
const CommandForm kForms[] = {
    {"axes", ScriptCommand::Kind::Axes, "axes <vertical> <horizontal> (numbers)"},
    {"stick", ScriptCommand::Kind::Stick, "stick <vertical> <horizontal> (numbers)"},
    {"key", ScriptCommand::Kind::Key, "key <name>"},
    {"press", ScriptCommand::Kind::Press, "press <x> <y> (screen pixels)"},
    {"release", ScriptCommand::Kind::Release, "release <x> <y> (screen pixels)"},
    {"tap", ScriptCommand::Kind::Tap, "tap <x> <z> (floor point)"},
    {"pick", ScriptCommand::Kind::Pick, "pick <x> <z> (floor point)"},
    {"place", ScriptCommand::Kind::Place, "place <object-name> <x> <z>"},
    {"remove", ScriptCommand::Kind::Remove, "remove <object-name>"},
    {"state", ScriptCommand::Kind::State, "state <file>"},
    {"click", ScriptCommand::Kind::Click, "click <button-object-path>"},
};

// The words of a line up to its comment. A word in double quotes may hold spaces and '#'
// (an object's name); inside quotes \" and \\ stand for a quote and a backslash. An
// unclosed quote sets `open`.
std::vector<std::string> Words(std::string_view line, bool& open) {
  std::vector<std::string> out;
  open = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        w += line[i];
      }
      if (i >= line.size()) {
        open = true;
        return out;
      }
      ++i;  // the closing quote
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\v' &&
             line[i] != '\f' && line[i] != '#')
        w += line[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

// A name as a word Words reads back: quoted when it holds anything that would split it.
std::string Quoted(const std::string& text) {
  if (!text.empty() && text.find_first_of(" \t\r\v\f#\"") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

using Debug::Printable;

// A number too small for a float reads as the nearest float (a denormal or zero); one too
// large for it is refused.
bool Number(const std::string& s, float& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // strtof stops at the first character it can't use, so the end check refuses "1.5x"; it also
  // accepts "inf" and "nan", which isfinite refuses.
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  if (errno != 0 && !(errno == ERANGE && std::abs(v) < 1)) return false;
  out = v;
  return true;
}

// Frame numbers fit an int with room to count past them.
constexpr int kMaxFrame = 999999999;
// Far beyond any floor: a larger place would overflow the physics into NaN positions.
constexpr float kReach = 1000;

bool Frame(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}
// A script comes from outside: the files it writes stay below the working folder.
bool InWorkingFolder(const std::string& path) {
  const std::filesystem::path p(path);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const std::filesystem::path& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

std::optional<Script> Script::Parse(std::string_view text, std::string_view source, std::string& error) {
  Script script;
  int lineNo = 0;
  std::size_t pos = 0;
  if (text.starts_with("\xEF\xBB\xBF")) pos = 3;  // a byte-order mark some editors write
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    bool open = false;
    auto w = Words(line, open);
    auto fail = [&](const std::string& what) {
      error = fmt::format("{}:{}: expected {}", Printable(source), lineNo, what);
      return std::nullopt;
    };
    if (open) return fail("a closing '\"' after the quoted name");
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    if (!Frame(w[0], c.frame))
      return fail(fmt::format("a frame number (0 to {}) first, got '{}'", kMaxFrame, Printable(w[0])));
    if (w.size() < 2) return fail("a command after the frame number: axes, stick, key, press, release, tap, pick, place, remove, state or click");
    const CommandForm* form = nullptr;
    for (const CommandForm& s : kForms)
      if (w[1] == s.name) form = &s;
    if (!form) return fail(fmt::format("a command (axes, stick, key, press, release, tap, pick, place, remove, state, click), got '{}'", Printable(w[1])));
    c.kind = form->kind;
    std::vector<std::string> args(w.begin() + 2, w.end());
    bool ok = false;
    switch (c.kind) {
      case ScriptCommand::Kind::Axes:
      case ScriptCommand::Kind::Stick:
      case ScriptCommand::Kind::Press:
      case ScriptCommand::Kind::Release:
      case ScriptCommand::Kind::Tap:
      case ScriptCommand::Kind::Pick:
        ok = args.size() == 2 && Number(args[0], c.a) && Number(args[1], c.b);
        break;
      case ScriptCommand::Kind::Key:
      case ScriptCommand::Kind::Remove:
      case ScriptCommand::Kind::State:
      case ScriptCommand::Kind::Click:
        ok = args.size() == 1;
        if (ok) c.text = args[0];
        if (ok && c.kind == ScriptCommand::Kind::State && !InWorkingFolder(args[0]))
          return fail(fmt::format("state <file> with a path inside the working folder, got '{}'", Printable(args[0])));
        break;
      case ScriptCommand::Kind::Place:
        ok = args.size() == 3 && Number(args[1], c.a) && Number(args[2], c.b);
        if (ok) c.text = args[0];
        if (ok && (std::abs(c.a) > kReach || std::abs(c.b) > kReach))
          return fail(fmt::format("{}, with x and z from {} to {}", form->usage, -kReach, kReach));
        break;
    }
    if (!ok) {
      // Name the first argument that should have been a number and is not.
      float unused;
      const std::size_t first = c.kind == ScriptCommand::Kind::Place ? 1 : 0;
      const bool numbers = c.kind != ScriptCommand::Kind::Key && c.kind != ScriptCommand::Kind::Remove &&
                           c.kind != ScriptCommand::Kind::State && c.kind != ScriptCommand::Kind::Click;
      for (std::size_t i = first; numbers && i < args.size() && i < first + 2; ++i)
        if (!Number(args[i], unused)) return fail(fmt::format("{}, got '{}'", form->usage, Printable(args[i])));
      return fail(form->usage);
    }
    script.commands.push_back(std::move(c));
  }
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& x, const ScriptCommand& y) { return x.frame < y.frame; });
  return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
  auto refuse = [&](const std::string& why) {
    error = fmt::format("{}: {}", Printable(path), why);
    return std::nullopt;
  };
  // Opened without waiting (a FIFO would block until a writer came) and checked as opened,
  // so what is read is the regular file that was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return refuse("is a folder, not a script file");
    return refuse("cannot open the script file");
  }
  struct stat st {};
  std::string text;
  std::string why;
  if (::fstat(fd, &st) != 0) {
    why = "cannot open the script file";
  } else if (S_ISDIR(st.st_mode)) {
    why = "is a folder, not a script file";
  } else if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file (a script is read from a plain file)";
  } else if (st.st_size > static_cast<off_t>(kMaxScriptBytes)) {
    why = fmt::format("is larger than {} MiB, the most a script may be", kMaxScriptBytes >> 20);
  } else {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);  // a file that shrank while read is parsed as far as it went
  }
  ::close(fd);
  if (!why.empty()) return refuse(why);
  return Parse(text, path, error);
}

std::string Script::Format(const ScriptCommand& c) {
  switch (c.kind) {
    case ScriptCommand::Kind::Axes: return fmt::format("{} axes {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Stick: return fmt::format("{} stick {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Key: return fmt::format("{} key {}", c.frame, Quoted(c.text));
    case ScriptCommand::Kind::Press: return fmt::format("{} press {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Release: return fmt::format("{} release {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Tap: return fmt::format("{} tap {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Pick: return fmt::format("{} pick {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Place: return fmt::format("{} place {} {} {}", c.frame, Quoted(c.text), c.a, c.b);
    case ScriptCommand::Kind::Remove: return fmt::format("{} remove {}", c.frame, Quoted(c.text));
    case ScriptCommand::Kind::State: return fmt::format("{} state {}", c.frame, Quoted(c.text));
    case ScriptCommand::Kind::Click: return fmt::format("{} click {}", c.frame, Quoted(c.text));
  }
  return {};
}
