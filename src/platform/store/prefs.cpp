/*
 * Looks up the current store afresh on every call, so the store may be changed or withdrawn
 * between calls.
 */
#include "platform/store/prefs.hpp"

#include "platform/store/store.hpp"

int Prefs::GetInt(std::string_view key, int def) {
  Store* store = Store::current();
  return store ? store->GetInt(key, def) : def;
}

void Prefs::SetInt(std::string_view key, int value) {
  if (Store* store = Store::current()) store->SetInt(key, value);
}

bool Prefs::HasKey(std::string_view key) {
  Store* store = Store::current();
  return store && store->HasKey(key);
}
