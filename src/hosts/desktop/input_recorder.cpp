/*
 * Builds a script from input that arrives between simulation frames. Key, Press, Release, Click
 * and Pass queue commands whose frame is not settled yet; BeforeFrame stamps the queue with the
 * frame about to run and moves it to the finished list. Stick and axes readings bypass the queue
 * and are written only when they differ from the last one written. Callers run BeforeFrame, the
 * frame itself and AfterFrame with one frame number, which keeps the commands in frame order.
 */
#include "hosts/desktop/input_recorder.hpp"

#include "platform/store/atomic_file.hpp"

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
  // Horizontal 0.5 and vertical -1 give a = -1 and b = 0.5.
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
  // An axis key queued here would reach a replay twice, since AfterFrame records what it does to
  // the axes.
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

void InputRecorder::BeforeFrame(int frame, Steering stick) {
  if (stick != stick_) {
    commands_.push_back(Make(ScriptCommand::Kind::Stick, frame, stick));
    stick_ = stick;
  }
  // The frame a passed command carried is overwritten; a changed stick stands before these
  // commands.
  for (ScriptCommand& c : pending_) {
    c.frame = frame;
    commands_.push_back(std::move(c));
  }
  pending_.clear();
}

void InputRecorder::AfterFrame(int frame, Steering axes) {
  if (axes == axes_) return;
  commands_.push_back(Make(ScriptCommand::Kind::Axes, frame, axes));
  axes_ = axes;
}

void InputRecorder::SetStart(std::uint64_t seed, int level) { start_ = Start{seed, level}; }

std::string InputRecorder::Text() const {
  std::string out;
  if (start_)
    out += fmt::format("# seed {0}, level {1}: replay with --seed {0} --level {1}\n", start_->seed, start_->level);
  out += "# pogosaw input, recorded by the desktop host (press and release in 540 x 960 game pixels)\n";
  for (const ScriptCommand& c : commands_) out += Script::Format(c) + "\n";
  return out;
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
  // An empty string from Write means success, and `error` then stays as it was.
  if (std::string why = AtomicFile::Write(path, Text()); !why.empty()) {
    error = fmt::format("{}: cannot write the recorded input ({})", path, why);
    return false;
  }
  return true;
}
