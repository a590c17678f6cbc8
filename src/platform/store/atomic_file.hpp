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
/// processes sharing a folder, and writers within one process, never share one.
std::filesystem::path TempPath(const std::filesystem::path& path);
}  // namespace AtomicFile
