#pragma once
// Output files checked before a run starts, so that a run never plays every frame only to
// find it cannot write what it was asked for.
#include <string>

enum class OutputUse { Append, Replace };

/// "" when `path` can be written as `use` says (appended to, or replaced through a new file
/// beside it), else one sentence naming the path and why not. Appending creates the file if
/// it is missing; replacing leaves nothing behind.
std::string CheckWritable(const std::string& path, OutputUse use);

/// A temporary name beside `path` that no other run uses at the same time.
std::string UniqueTempPath(const std::string& path);
