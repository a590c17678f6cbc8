#include "platform/store/atomic_file.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace {
std::string Failure(std::string_view what, const std::filesystem::path& p) {
  return fmt::format("{} {}: {}", what, p.string(), std::error_code(errno, std::generic_category()).message());
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Digits(const std::string& s) {
  return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::optional<std::filesystem::path> AtomicFile::ReplaceTarget(const std::filesystem::path& path, std::string& why) {
  constexpr int kMaxLinks = 40;  // as the system's own limit on a path's links
  std::filesystem::path at = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno == ENOENT) return at;  // a new file
      why = std::error_code(errno, std::generic_category()).message();
      return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) return at;
    if (!S_ISLNK(st.st_mode)) {
      const char* kind = S_ISDIR(st.st_mode)                           ? "a folder"
                         : S_ISFIFO(st.st_mode)                        ? "a FIFO"
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                         : S_ISSOCK(st.st_mode)                        ? "a socket"
                                                                       : "something else";
      why = fmt::format("it is {}, not a regular file", kind);
      return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) {
      why = ec.message();
      return std::nullopt;
    }
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  why = "its links go round or run too deep";
  return std::nullopt;
}

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& path) {
  // The process id keeps two processes apart, the count two writers in one process.
  static std::atomic<unsigned> next{0};
  std::filesystem::path tmp = path;
  tmp += fmt::format(".{}-{}.tmp", static_cast<long>(::getpid()), next++);
  return tmp;
}

std::string AtomicFile::Write(const std::filesystem::path& asked, std::string_view contents) {
  // A rename over a link, a FIFO or a device would put a plain file in its place.
  std::string why;
  const std::optional<std::filesystem::path> target = ReplaceTarget(asked, why);
  if (!target) return fmt::format("cannot replace {}: {}", asked.string(), why);
  const std::filesystem::path& path = *target;
  // Never through anything already there, a link included: it is someone else's, or left
  // by a killed writer that had this process's id. Another name will do.
  constexpr int kTries = 100;
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < kTries && fd < 0; ++attempt) {
    tmp = TempPath(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Failure("cannot create", tmp);

  std::string error;
  // The file written again keeps the permissions its owner gave it: a private one stays so.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
    error = Failure("cannot set the permissions of", tmp);
  } else if (!WriteAll(fd, contents)) {
    error = Failure("cannot write", tmp);
  } else if (::fsync(fd) != 0) {
    error = Failure("cannot flush", tmp);
  }
  if (::close(fd) != 0 && error.empty()) error = Failure("cannot close", tmp);
  if (error.empty() && std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = Failure("cannot rename over", path);
  }
  if (!error.empty()) {
    ::unlink(tmp.c_str());
    return error;
  }
  SyncFolder(path.parent_path());
  return {};
}

int AtomicFile::SweepStale(const std::filesystem::path& asked) {
  namespace fs = std::filesystem;
  // The temporaries lie beside the file a link leads to.
  std::string why;
  const fs::path path = ReplaceTarget(asked, why).value_or(asked);
  const std::string prefix = path.filename().string() + ".";
  std::error_code ec;
  fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
  if (ec) return 0;
  int removed = 0;
  for (const fs::directory_entry& e : it) {
    const std::string name = e.path().filename().string();
    // <name>.<process id>-<count>.tmp, and only plain files: anything else is not ours.
    if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const std::size_t dash = middle.find('-');
    if (dash == std::string::npos || !Digits(middle.substr(0, dash)) || !Digits(middle.substr(dash + 1))) continue;
    std::error_code typeError;
    if (!e.is_regular_file(typeError) || e.is_symlink(typeError)) continue;
#ifndef __EMSCRIPTEN__
    // A writer still at work has a live id (a page runs alone: every one there is stale).
    const long pid = std::strtol(middle.substr(0, dash).c_str(), nullptr, 10);
    if (pid != static_cast<long>(::getpid()) && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
#endif
    if (fs::remove(e.path(), typeError)) ++removed;
  }
  return removed;
}
