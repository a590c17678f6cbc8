// The input-script parser: any bytes either parse or are refused with a message naming the
// line; a script that parses reads back the same through its text form.
#include "hosts/common/script.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = Script::Parse(text, "fuzz.txt", error);
  if (!script) {
    if (error.rfind("fuzz.txt:", 0) != 0) std::abort();  // a refusal names the file and line
    return 0;
  }
  std::string again;
  for (const ScriptCommand& c : script->commands) again += Script::Format(c) + "\n";
  std::string error2;
  auto reread = Script::Parse(again, "again.txt", error2);
  if (!reread || reread->commands.size() != script->commands.size()) std::abort();
  for (std::size_t i = 0; i < script->commands.size(); ++i) {
    const ScriptCommand &a = script->commands[i], &b = reread->commands[i];
    if (a.frame != b.frame || a.kind != b.kind || a.text != b.text || a.a != b.a || a.b != b.b) std::abort();
  }
  return 0;
}
