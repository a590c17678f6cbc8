#pragma once
// Whole-file replacement that a crash or a full disk can never leave half written.
#include <filesystem>
#include <string>
#include <string_view>

namespace AtomicFile {
/// Writes `contents` to a temporary file of its own beside `path` (see TempPath), flushes it
/// to disk and renames it over `path`. Returns an empty string on success, otherwise what
/// went wrong; on failure `path` is untouched and the temporary file is removed.
std::string Write(const std::filesystem::path& path, std::string_view contents);

/// A new temporary name beside `path` on every call, `<path>.<process id>-<count>.tmp`:
/// processes sharing a folder, and writers within one process, never share one.
std::filesystem::path TempPath(const std::filesystem::path& path);
}  // namespace AtomicFile
