#pragma once
// Game code's view of the stored settings: forwards to `Store::current()`. With no
// current store, reads give the default and writes do nothing.
#include <string_view>

namespace Prefs {
int GetInt(std::string_view key, int def);
void SetInt(std::string_view key, int value);
bool HasKey(std::string_view key);
}  // namespace Prefs
