#include "hosts/common/output_check.hpp"

#include "platform/store/atomic_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <optional>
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
  // Only regular files: a FIFO would hold the run until someone reads it, and replacing a
  // device would put a plain file in its place. A link is written through to its file.
  std::string why;
  const std::optional<std::filesystem::path> target = AtomicFile::ReplaceTarget(path, why);
  if (!target) return fmt::format("cannot write {}: {}", path, why);
  if (use == OutputUse::Append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return Why(path);
    ::close(fd);
    return "";
  }
  // As the write will: a name left by a killed process of the same id is passed over.
  std::string probe;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    probe = AtomicFile::TempPath(*target).string();
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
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

std::string CheckInsideWorkingFolder(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path asked(path);
  const std::string outside = fmt::format("{} is not a path inside the working folder", path);
  if (asked.empty() || asked.is_absolute() || asked.has_root_name()) return outside;
  for (const fs::path& part : asked)
    if (part == "..") return outside;
  // Where it lands once every link on the way, the file's own included, is followed.
  std::string why;
  const std::optional<fs::path> target = AtomicFile::ReplaceTarget(asked, why);
  if (!target) return fmt::format("cannot write {}: {}", path, why);
  std::error_code ec;
  const fs::path home = fs::weakly_canonical(fs::current_path(ec), ec);
  if (ec) return fmt::format("cannot write {}: the working folder cannot be found ({})", path, ec.message());
  const fs::path folder = target->parent_path().empty() ? fs::path(".") : target->parent_path();
  const fs::path lands = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return fmt::format("cannot write {}: {}", path, ec.message());
  const auto [h, l] = std::mismatch(home.begin(), home.end(), lands.begin(), lands.end());
  if (h != home.end() && !(std::next(h) == home.end() && h->empty()))
    return fmt::format("{} leads out of the working folder", path);
  return "";
}
