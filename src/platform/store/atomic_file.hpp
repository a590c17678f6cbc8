#pragma once
// Whole-file replacement that a crash or a full disk can never leave half written.
#include <filesystem>
#include <string>
#include <string_view>

#include <optional>

namespace AtomicFile {
/// Writes `contents` to a temporary file of its own beside the file `path` names (see
/// ReplaceTarget), flushes it to disk and renames it over that file. Returns an empty string
/// on success, otherwise what went wrong; on failure the file is untouched and the
/// temporary file is removed.
std::string Write(const std::filesystem::path& path, std::string_view contents);

/// The file a write to `path` replaces: `path` itself or, when it is a symbolic link, the
/// file its links lead to (which need not exist yet), so that a link stays a link. Nothing
/// when that file is there but is no regular file (a folder, a FIFO, a device, a socket) or
/// the links go round; `why` then says so in a few words ("it is a FIFO, not a regular file").
std::optional<std::filesystem::path> ReplaceTarget(const std::filesystem::path& path, std::string& why);

/// A new temporary name beside `path` on every call, `<path>.<process id>-<count>.tmp`:
/// processes sharing a folder, and writers within one process, never share one (a name
/// left by a killed process of the same id is passed over by Write).
std::filesystem::path TempPath(const std::filesystem::path& path);

/// Removes the temporary files that killed writes of `path` left beside it: plain files of
/// TempPath's form whose process is gone, or that carry this process's id (call it before
/// this process writes `path`). Returns how many went.
int SweepStale(const std::filesystem::path& path);
}  // namespace AtomicFile
