#pragma once
// Whole-file replacement that a crash or a full disk can never leave half written.
#include <filesystem>
#include <string>
#include <string_view>

namespace AtomicFile {
/// Writes `contents` to `<path>.tmp` in the same folder, flushes it to disk and renames
/// it over `path`. Returns an empty string on success, otherwise what went wrong; on
/// failure `path` is untouched and the temporary file is removed.
std::string Write(const std::filesystem::path& path, std::string_view contents);

/// The temporary name `Write` uses for `path`.
std::filesystem::path TempPath(const std::filesystem::path& path);
}  // namespace AtomicFile
