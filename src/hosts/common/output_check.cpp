/*
 * Tries real open calls for each requested path, in a mode matching its use, and turns the first
 * failure into a message.
 */
#include "hosts/common/output_check.hpp"

#include "platform/store/atomic_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Reads errno, so it must be called straight after the failed open.
std::string Why(const std::string& path) {
  return fmt::format("cannot write {}: {}", path, std::error_code(errno, std::generic_category()).message());
}
}  // namespace

std::string CheckWritable(const std::string& path, OutputUse use) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fmt::format("cannot write {}: it is a folder", path);
  if (use == OutputUse::Append) {
    // Without O_TRUNC an existing file keeps its contents.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Why(path);
    ::close(fd);
    return "";
  }
  const std::string probe = AtomicFile::TempPath(path).string();
  // O_EXCL makes the probe a new file, so the unlink below removes nothing that was there before.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Why(path);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

std::string CheckOutputs(std::initializer_list<RequestedOutput> outputs) {
  for (const RequestedOutput& o : outputs) {
    if (o.path.empty()) continue;
    if (std::string why = CheckWritable(o.path, o.use); !why.empty())
      return fmt::format("option {}: {}", o.option, why);
  }
  return "";
}
