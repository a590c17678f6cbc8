#include "hosts/common/output_check.hpp"

#include "platform/store/atomic_file.hpp"
#include "temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

// A killed run of the same process id left temporary files at the next names the check would
// try: the file can still be replaced, and what they hold stays theirs.
TEST(CheckWritable, TemporaryFilesLeftAtTheNextNamesDoNotStopAReplace) {
  TempDir dir;
  const fs::path target = dir.path / "state.json";
  const std::string now = AtomicFile::TempPath(target).string();
  const std::size_t dash = now.rfind('-');
  const unsigned count = static_cast<unsigned>(std::stoul(now.substr(dash + 1)));
  for (unsigned k = 1; k <= 3; ++k) std::ofstream(fmt::format("{}-{}.tmp", now.substr(0, dash), count + k)) << "left";
  EXPECT_EQ(CheckWritable(target.string(), OutputUse::Replace), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3) << "the probe left nothing";
}
}  // namespace
