/*
 * Replays a parsed script against the engine, one frame at a time. The host calls BeforeFrame,
 * runs the frame, then calls AfterFrame. The first applies the commands that are due and sends
 * queued pointer events; the second writes the state files those commands asked for. Taps and
 * picks go through pending_, since their presses and releases fall on separate frames.
 */
#include "hosts/common/script_player.hpp"

#include "hosts/common/output_check.hpp"
#include "hosts/common/state_writer.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "platform/ui/button.hpp"

#include <fmt/format.h>

#include <algorithm>

ScriptPlayer::ScriptPlayer(Script script, Engine& engine, Vec2 screenSize)
    : script_(std::move(script)), engine_(engine), screen_(screenSize) {}

int ScriptPlayer::lastFrame() const {
  int last = script_.commands.empty() ? -1 : script_.commands.back().frame;
  // A tap or pick goes on after its own frame, so an earlier one can outlast the last command in
  // the list.
  for (const auto& t : script_.commands)
    if (t.kind == ScriptCommand::Kind::Tap) last = std::max(last, t.frame + 3);
    else if (t.kind == ScriptCommand::Kind::Pick) last = std::max(last, t.frame + 1);
  return last;
}

void ScriptPlayer::BeforeFrame(int frame) {
  while (next_ < script_.commands.size() && script_.commands[next_].frame <= frame) Apply(script_.commands[next_++]);
  InputState& input = engine_.input();
  // Runs after the commands, so a press queued just now for this frame still goes out in it.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame > frame) {
      ++it;
      continue;
    }
    Camera* cam = Camera::main();
    if (!cam) {
      Debug::LogWarning("Script: a tap or pick needs a main camera; none is in the scene");
    } else {
      // Projected when the event is due rather than when it was queued, so the pixel follows the
      // floor point if the camera moves between press and release.
      Vec3 px = cam->WorldToScreenPoint(it->world, screen_);
      Vec2 pixel(px.x, px.y);
      input.PointerMove(pixel);
      if (it->down)
        input.PointerDown(pixel);
      else
        input.PointerUp(pixel);
    }
    // Dropped even when there was no camera, so done() can still become true.
    it = pending_.erase(it);
  }
}

void ScriptPlayer::Apply(const ScriptCommand& c) {
  InputState& input = engine_.input();
  Scene& scene = engine_.scene();
  switch (c.kind) {
    case ScriptCommand::Kind::Axes:
      input.SetAxisOverride("Vertical", c.a);
      input.SetAxisOverride("Horizontal", c.b);
      break;
    case ScriptCommand::Kind::Stick:  // vertical first, as for the axes
      input.SetStick({.horizontal = c.b, .vertical = c.a});
      break;
    case ScriptCommand::Kind::Key:
      input.KeyDown(c.text);
      input.KeyUp(c.text);
      break;
    case ScriptCommand::Kind::Press:
      input.PointerMove({c.a, c.b});
      input.PointerDown({c.a, c.b});
      break;
    case ScriptCommand::Kind::Release:
      input.PointerMove({c.a, c.b});
      input.PointerUp({c.a, c.b});
      break;
    case ScriptCommand::Kind::Tap: {
      // A double tap: two short presses one frame apart, well inside the tap window.
      Vec3 world(c.a, 0, c.b);
      // A tap at frame 10 presses at 10 and 12 and releases at 11 and 13.
      for (int i = 0; i < 4; ++i) pending_.push_back({c.frame + i, i % 2 == 0, world});
      break;
    }
    case ScriptCommand::Kind::Pick: {
      // One press and release at the pixel where the floor point appears.
      Vec3 world(c.a, 0, c.b);
      pending_.push_back({c.frame, true, world});
      pending_.push_back({c.frame + 1, false, world});
      break;
    }
    case ScriptCommand::Kind::Place:
      if (GameObject* go = scene.Find(c.text)) {
        // The script gives only x and z; the object keeps its height.
        Vec3 p = go->transform().position();
        go->transform().SetPosition({c.a, p.y, c.b});
      } else {
        Debug::LogWarning("Script line {0}: no object named {1} to place", c.line, c.text);
      }
      break;
    case ScriptCommand::Kind::Remove:
      if (GameObject* go = scene.Find(c.text))
        scene.Destroy(*go);
      else
        Debug::LogWarning("Script line {0}: no object named {1} to remove", c.line, c.text);
      break;
    case ScriptCommand::Kind::State: statesDue_.push_back(c.text); break;
    case ScriptCommand::Kind::Click: {
      GameObject* go = scene.Find(c.text);
      Button* b = go ? go->GetComponent<Button>() : nullptr;
      // A missing object, one without a Button and a button that is not interactable all end in
      // the same warning.
      if (b && b->interactable)
        b->Click();
      else
        Debug::LogWarning("Script line {0}: no button {1} to click", c.line, c.text);
      break;
    }
  }
}

bool ScriptPlayer::AfterFrame(int, std::string& error) {
  bool ok = true;
  // A failed file does not stop the ones after it; `error` keeps the text of the last failure.
  for (const std::string& path : statesDue_) {
    // The parser keeps the path inside; a link on the way could still lead out.
    if (std::string why = CheckInsideWorkingFolder(path); !why.empty()) {
      error = fmt::format("cannot write the script's state file: {}", why);
      ok = false;
    } else if (!StateWriter::Write(engine_, path, error)) {
      ok = false;
    }
  }
  // Cleared after failures too, so no file is tried again on the next frame.
  statesDue_.clear();
  return ok;
}
