/*
 * Reads its values once, at construction, and then answers lookups from memory; each change
 * rewrites the whole backing file. StoreFile turns the values into text and back, and AtomicFile
 * puts that text on disk. A file that cannot be read or parsed does not fail the constructor: the
 * store starts empty and unreadableOnDisk_ makes the next save move that file aside first. A
 * failed save leaves the values in memory and saved_ false, which later calls of SetInt use to try
 * again.
 */
#include "platform/store/store.hpp"

#include "platform/log/debug.hpp"
#include "platform/store/atomic_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Far beyond any real prefs file; a bigger one is garbage and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr int kMaxBadCopies = 100;

Store* gCurrent = nullptr;

using Debug::Printable;

// Appends to the file name itself (+= adds no separator): for prefs.txt, 1 gives prefs.txt.bad and
// 2 gives prefs.txt.bad.2.
fs::path BadCopyName(const fs::path& path, int n) {
  fs::path p = path;
  p += n == 1 ? std::string(".bad") : fmt::format(".bad.{}", n);
  return p;
}
}  // namespace

Store::Store(const fs::path& folder, std::string_view fileName) : path_(folder / fileName) {
  // Must come before this process writes the file, since the sweep also takes temporaries that
  // carry its own process id.
  if (const int stale = AtomicFile::SweepStale(path_); stale > 0)
    Debug::Log("Store: removed {0} temporary file{1} that an interrupted save left beside {2}", stale,
               stale == 1 ? "" : "s", path_.string());
  Load();
}

Store::~Store() {
  // Only the current store clears the pointer, so destroying another one leaves Prefs working.
  if (gCurrent == this) gCurrent = nullptr;
}

Store* Store::current() { return gCurrent; }
void Store::SetCurrent(Store* store) { gCurrent = store; }

int Store::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::SetInt(std::string_view key, int value) {
  if (!StoreFile::IsValidKey(key)) {
    Debug::Log("Store: refused key '{0}' (keys are 1 to 200 printable characters, no spaces)", Printable(key));
    return;
  }
  auto it = values_.find(key);
  // An equal value is skipped only while the disk is up to date; after a failed save, setting the
  // same value again is a retry.
  if (it != values_.end() && it->second == value && saved_) return;
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  Save();
}

void Store::Load() {
  std::error_code ec;
  fs::file_status status = fs::status(path_, ec);
  // Tested before ec, because a missing file may set ec as well and is no error here.
  if (status.type() == fs::file_type::not_found) return;

  std::string why;
  if (ec) {
    why = ec.message();
  } else if (status.type() != fs::file_type::regular) {
    why = "not a regular file";
  } else if (fs::file_size(path_, ec) > kMaxFileBytes || ec) {
    // A failed file_size returns the largest possible number, so it lands here too, and ec tells
    // the two causes apart.
    why = ec ? ec.message() : "larger than 64 KiB";
  } else {
    std::ifstream in(path_, std::ios::binary);
    std::string text;
    if (in.is_open()) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
      why = "cannot read";
    } else {
      StoreFile::ParseResult parsed = StoreFile::Parse(text);
      if (parsed.ok) {
        values_ = std::move(parsed.values);
        return;
      }
      why = parsed.error;
    }
  }
  Debug::LogWarning("Store: ignoring unreadable file {0} ({1})", path_.string(), why);
  // The file stays where it is until a save needs its place; a run that changes nothing leaves it
  // untouched.
  unreadableOnDisk_ = true;
}

// Tells Save whether it may write at path_. False only when moving to a free name fails and the
// file is not known to be gone.
bool Store::MoveUnreadableAside() {
  std::error_code ec;
  for (int n = 1; n <= kMaxBadCopies; ++n) {
    fs::path target = BadCopyName(path_, n);
    // Looks at the name itself without following links, so a dangling link counts as taken.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    fs::rename(path_, target, ec);
    std::error_code gone;
    if (ec && fs::symlink_status(path_, gone).type() == fs::file_type::not_found) {
      return true;  // someone removed it meanwhile: nothing left to keep
    }
    if (ec) {
      Debug::LogWarning("Store: cannot move unreadable file {0} aside ({1}); not saving over it", path_.string(),
                 ec.message());
      return false;
    }
    Debug::Log("Store: kept unreadable file as {0}", target.string());
    return true;
  }
  // Every name is taken: the newest unreadable file takes the last one, so the copies stay
  // capped and the game goes on saving.
  fs::path last = BadCopyName(path_, kMaxBadCopies);
  fs::rename(path_, last, ec);
  if (ec) {
    Debug::LogWarning("Store: {0} kept copies of {1} already and cannot replace {2} ({3}); saving over it",
                      kMaxBadCopies, path_.string(), last.string(), ec.message());
  } else {
    Debug::Log("Store: kept unreadable file as {0}, in place of an older copy", last.string());
  }
  return true;
}

void Store::Save() {
  if (path_.empty()) return;
  // Cleared first, so that each early return below leaves the store marked unsaved. A memory-only
  // store has already returned and stays saved.
  saved_ = false;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    Debug::LogWarning("Store: cannot create folder {0} ({1}); values kept in memory", path_.parent_path().string(),
               ec.message());
    return;
  }
  if (unreadableOnDisk_) {
    if (!MoveUnreadableAside()) return;
    // Reset only after the move, so a refused move is tried again at the next save.
    unreadableOnDisk_ = false;
  }
  std::string error = AtomicFile::Write(path_, StoreFile::Format(values_));
  if (!error.empty()) {
    Debug::LogWarning("Store: cannot save {0} ({1}); values kept in memory", path_.string(), error);
    return;
  }
  saved_ = true;
}
