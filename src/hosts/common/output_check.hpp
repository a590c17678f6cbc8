#pragma once
// Output files checked before a run starts, so that a run never plays every frame only to
// find it cannot write what it was asked for.
#include <initializer_list>
#include <string>
#include <string_view>

enum class OutputUse { Append, Replace };

/// "" when `path` can be written as `use` says (appended to, or replaced through a new file
/// beside it), else one sentence naming the path and why not. Only a regular file (or a
/// link to one, written through) or a new one will do: never a folder, a FIFO or a device.
/// Appending creates the file if it is missing; replacing leaves nothing behind.
std::string CheckWritable(const std::string& path, OutputUse use);

/// A file a run was asked to write, with the option that asked for it.
struct RequestedOutput {
  std::string_view option;
  std::string path;  ///< empty: not asked for, nothing to check
  OutputUse use;
};

/// What every host checks before its first frame: "" when each requested file can be
/// written, else "option <name>: <why>" for the first that cannot.
std::string CheckOutputs(std::initializer_list<RequestedOutput> outputs);

/// "" when `path`, a file a script names, lies inside the working folder (after its links
/// are followed), else one sentence saying why not: a script is outside input and may not
/// write anywhere else, so an absolute path or a ".." is refused even where it would lead
/// back in.
std::string CheckInsideWorkingFolder(const std::string& path);
