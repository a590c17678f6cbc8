#include "hosts/common/script.hpp"

#include "platform/log/debug.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
struct CommandForm {
  const char* name;
  ScriptCommand::Kind kind;
  const char* usage;  // what the arguments must be
};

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

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

using Debug::Printable;

// A number too small for a float reads as the nearest float (a denormal or zero); one too
// large for it is refused.
bool Number(const std::string& s, float& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  if (errno != 0 && !(errno == ERANGE && std::abs(v) < 1)) return false;
  out = v;
  return true;
}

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
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      error = fmt::format("{}:{}: expected {}", Printable(source), lineNo, what);
      return std::nullopt;
    };
    ScriptCommand c;
    c.line = lineNo;
    if (!Frame(w[0], c.frame)) return fail(fmt::format("a frame number (0 or more) first, got '{}'", Printable(w[0])));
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
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = fmt::format("{}: is a folder, not a script file", Printable(path));
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot open the script file", Printable(path));
    return std::nullopt;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  return Parse(buf.str(), path, error);
}

std::string Script::Format(const ScriptCommand& c) {
  switch (c.kind) {
    case ScriptCommand::Kind::Axes: return fmt::format("{} axes {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Stick: return fmt::format("{} stick {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Key: return fmt::format("{} key {}", c.frame, c.text);
    case ScriptCommand::Kind::Press: return fmt::format("{} press {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Release: return fmt::format("{} release {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Tap: return fmt::format("{} tap {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Pick: return fmt::format("{} pick {} {}", c.frame, c.a, c.b);
    case ScriptCommand::Kind::Place: return fmt::format("{} place {} {} {}", c.frame, c.text, c.a, c.b);
    case ScriptCommand::Kind::Remove: return fmt::format("{} remove {}", c.frame, c.text);
    case ScriptCommand::Kind::State: return fmt::format("{} state {}", c.frame, c.text);
    case ScriptCommand::Kind::Click: return fmt::format("{} click {}", c.frame, c.text);
  }
  return {};
}
