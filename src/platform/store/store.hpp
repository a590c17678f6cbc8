#pragma once
// Integers by key, persisted to one small text file that is rewritten atomically on
// every change. An unreadable file reads as empty and is moved aside (never written
// over) before the first save.
#include "platform/store/store_file.hpp"

#include <filesystem>
#include <string>
#include <string_view>

class Store {
 public:
  static constexpr std::string_view kFileName = "prefs.txt";

  /// A store kept in memory only: nothing is read or written.
  Store() = default;
  /// A store backed by `folder/fileName`, read now. A missing file is an empty store;
  /// the folder is created on the first save.
  explicit Store(const std::filesystem::path& folder, std::string_view fileName = kFileName);

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store();

  /// The stored value, or `def` when the key is absent.
  int GetInt(std::string_view key, int def) const;
  /// Stores the value and saves at once when it changed. An invalid key is refused with a log line.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;

  const StoreValues& values() const { return values_; }
  /// The backing file; empty for a store kept in memory.
  const std::filesystem::path& path() const { return path_; }
  /// False after a save that failed; the values stay in memory and the next change retries.
  bool saved() const { return saved_; }

  /// The store game code reaches through `Prefs`; set by the engine, may be null.
  static Store* current();
  static void SetCurrent(Store* store);

 private:
  void Load();
  void Save();
  bool MoveUnreadableAside();

  std::filesystem::path path_;
  StoreValues values_;
  bool unreadableOnDisk_ = false;
  bool saved_ = true;
};
