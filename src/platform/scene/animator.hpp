#pragma once
// Named animation parameters (floats, bools, triggers). Hosts read them to pose bodies.
#include "platform/scene/component.hpp"

#include <map>
#include <string>
#include <string_view>

class Animator : public Component {
 public:
  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  float GetFloat(std::string_view name) const {
    auto it = floats_.find(std::string(name));
    return it == floats_.end() ? 0.0f : it->second;
  }
  void SetBool(std::string_view name, bool v) { bools_[std::string(name)] = v; }
  bool GetBool(std::string_view name) const {
    auto it = bools_.find(std::string(name));
    return it != bools_.end() && it->second;
  }
  /// A trigger stays set until something consumes or resets it.
  void SetTrigger(std::string_view name) { bools_["trigger:" + std::string(name)] = true; }
  void ResetTrigger(std::string_view name) { bools_["trigger:" + std::string(name)] = false; }
  bool GetTrigger(std::string_view name) const { return GetBool("trigger:" + std::string(name)); }
  /// Reads and clears a trigger.
  bool ConsumeTrigger(std::string_view name) {
    bool v = GetTrigger(name);
    ResetTrigger(name);
    return v;
  }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
};
