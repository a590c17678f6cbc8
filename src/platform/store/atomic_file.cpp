#include "platform/store/atomic_file.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& path) {
  // The process id keeps two processes apart, the count two writers in one process.
  static std::atomic<unsigned> next{0};
  std::filesystem::path tmp = path;
  tmp += fmt::format(".{}-{}.tmp", static_cast<long>(::getpid()), next++);
  return tmp;
}

std::string AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path tmp = TempPath(path);
  // Never through a file that is already there: it is someone else's.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Failure("cannot create", tmp);

  std::string error;
  if (!WriteAll(fd, contents)) {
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
