#include "hosts/common/output_check.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {
std::string Why(const std::string& path) {
  return fmt::format("cannot write {}: {}", path, std::error_code(errno, std::generic_category()).message());
}
}  // namespace

std::string UniqueTempPath(const std::string& path) {
  static std::atomic<unsigned> next{0};
  return fmt::format("{}.{}-{}.tmp", path, static_cast<long>(::getpid()), next++);
}

std::string CheckWritable(const std::string& path, OutputUse use) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fmt::format("cannot write {}: it is a folder", path);
  if (use == OutputUse::Append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Why(path);
    ::close(fd);
    return "";
  }
  const std::string probe = UniqueTempPath(path);
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Why(path);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}
