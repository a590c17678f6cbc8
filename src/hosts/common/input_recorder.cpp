/*
 * Gathers input between frames and turns it into script commands stamped with the frame they
 * belong to. Events wait in `pending_` without a frame number until BeforeFrame stamps them, while
 * stick and axes are compared with their last recorded value and written only on a change. A host
 * calls BeforeFrame and AfterFrame around each simulation frame, with rising numbers, since
 * commands are kept in the order of the calls and are not sorted. Text turns the list into a
 * script, and ReadHeader reads back the comment lines that Text puts at its top.
 */
#include "hosts/common/input_recorder.hpp"

#include "platform/store/atomic_file.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>

#include <fmt/format.h>

namespace {
ScriptCommand Make(ScriptCommand::Kind kind, float a = 0, float b = 0, std::string text = {}) {
  ScriptCommand c;
  c.kind = kind;
  c.a = a;
  c.b = b;
  c.text = std::move(text);
  return c;
}

// `axes` and `stick` lines give the vertical value first.
ScriptCommand Make(ScriptCommand::Kind kind, int frame, Steering s) {
  ScriptCommand c = Make(kind, s.vertical, s.horizontal);
  c.frame = frame;
  return c;
}
}  // namespace

bool InputRecorder::IsAxisKey(std::string_view name) {
  for (const char* k : {"left", "right", "up", "down", "a", "d", "w", "s"})
    if (name == k) return true;
  return false;
}

void InputRecorder::Key(std::string name) {
  if (!IsAxisKey(name)) pending_.push_back(Make(ScriptCommand::Kind::Key, 0, 0, std::move(name)));
}

void InputRecorder::Press(Vec2 p) { pending_.push_back(Make(ScriptCommand::Kind::Press, p.x, p.y)); }
void InputRecorder::Release(Vec2 p) { pending_.push_back(Make(ScriptCommand::Kind::Release, p.x, p.y)); }
void InputRecorder::Click(std::string path) { pending_.push_back(Make(ScriptCommand::Kind::Click, 0, 0, std::move(path))); }

void InputRecorder::Pass(const ScriptCommand& c) {
  switch (c.kind) {
    case ScriptCommand::Kind::Axes:
    case ScriptCommand::Kind::Stick:
    case ScriptCommand::Kind::State:
      return;  // the readings carry axes and stick; snapshots belong to the replaying run
    default: pending_.push_back(c);
  }
}

// Within one frame the stick line comes first, then the pending events in arrival order, and last
// the axes line that AfterFrame adds. A stick still equal to a default Steering writes nothing.
void InputRecorder::BeforeFrame(int frame, Steering stick) {
  if (stick != stick_) {
    commands_.push_back(Make(ScriptCommand::Kind::Stick, frame, stick));
    stick_ = stick;
  }
  for (ScriptCommand& c : pending_) {
    c.frame = frame;
    commands_.push_back(std::move(c));
  }
  pending_.clear();
}

void InputRecorder::AfterFrame(int frame, Steering axes) {
  // Counted before the early return, so frames with unchanged axes still add to the length. Frame
  // numbers start at 0, so frame 99 makes 100 frames played.
  played_ = std::max(played_, frame + 1);
  if (axes == axes_) return;
  commands_.push_back(Make(ScriptCommand::Kind::Axes, frame, axes));
  axes_ = axes;
}

void InputRecorder::SetStart(std::uint64_t seed, int level) { start_ = Start{seed, level}; }

std::string InputRecorder::Text() const {
  std::string out;
  if (start_)
    out += fmt::format("# seed {0}, level {1}: replay with --seed {0} --level {1}\n", start_->seed, start_->level);
  if (played_ > 0) out += fmt::format("# {0} frames: replay with --frames {0}\n", played_);
  out += fmt::format("# pogosaw input, recorded by {} (press and release in 540 x 960 game pixels)\n", host_);
  for (const ScriptCommand& c : commands_) out += Script::Format(c) + "\n";
  return out;
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
  if (std::string why = AtomicFile::Write(path, Text()); !why.empty()) {
    error = fmt::format("{}: cannot write the recorded input ({})", path, why);
    return false;
  }
  return true;
}

namespace {
// A whole number at the start of `s`, which moves past it; false when none is there.
template <typename T>
bool TakeNumber(std::string_view& s, T& out) {
  // from_chars skips no spaces and takes no plus sign, and a number too large for T is an error.
  // On failure `s` stays where it was.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end == s.data()) return false;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

bool TakeWord(std::string_view& s, std::string_view word) {
  if (!s.starts_with(word)) return false;
  s.remove_prefix(word.size());
  return true;
}
}  // namespace

// The first well-formed seed line and the first well-formed frames line count, in either order;
// later ones are ignored. A frames line without a seed line still gives nullopt.
std::optional<InputRecorder::Header> InputRecorder::ReadHeader(std::string_view text) {
  std::optional<Header> header;
  std::optional<int> frames;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Header h;
    int n = 0;
    // Each test eats its own copy of the line, so a failed seed match leaves it whole for the
    // frames test. "# seed 7, level 3: replay" gives seed 7 and level 3.
    if (std::string_view l = line; !header && TakeWord(l, "# seed ") && TakeNumber(l, h.seed) &&
                                   TakeWord(l, ", level ") && TakeNumber(l, h.level) && l.starts_with(":"))
      header = h;
    else if (std::string_view f = line; !frames && TakeWord(f, "# ") && TakeNumber(f, n) &&
                                        TakeWord(f, " frames:"))
      frames = n;
  }
  if (header) header->frames = frames;
  return header;
}
