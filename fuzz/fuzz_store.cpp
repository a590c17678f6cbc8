// The saved-level reader: any file either reads whole or is refused with a reason naming
// the line; what reads writes back as the same values; the store itself loads any file
// without harm and reads the level as it was written.
#include "platform/store/store.hpp"
#include "platform/store/store_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoreFile::ParseResult r = StoreFile::Parse(text);
  if (!r.ok) {
    if (r.error.rfind("line ", 0) != 0) std::abort();
    for (unsigned char c : r.error)
      if (c < 0x20 || c > 0x7e) std::abort();  // the reason never echoes raw bytes
  } else {
    StoreFile::ParseResult again = StoreFile::Parse(StoreFile::Format(r.values));
    if (!again.ok || again.values != r.values) std::abort();
  }

  // The same bytes as a file on disk, read by the store as the game reads it.
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pogosaw-fuzz-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / Store::kFileName, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  {
    Store store(dir);
    const int level = store.GetInt("Level", 1);
    if (r.ok && r.values.count("Level") && level != r.values.at("Level")) std::abort();
    store.SetInt("Level", level == 2147483647 ? level : level + 1);
  }
  Store reread(dir);
  if (!reread.HasKey("Level")) std::abort();  // the save after an unreadable file still lands
  return 0;
}
