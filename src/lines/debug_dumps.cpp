/*
 * Each registry dump is gathered into one string and logged with a single call, so its rows stay
 * together.
 */
#include "lines/debug_dumps.hpp"

#include "platform/scene/game_object.hpp"

std::string LogText(const CutLine& line) { return LogText(line.gameObject()); }

namespace {
std::string PairText(const RegistryPair& p) {
  const CutLine* l = p.line.get();
  // A pair whose line no longer resolves still prints its index, as "null, 3" for index 3.
  return fmt::format("{}, {}", l ? LogText(*l) : std::string("null"), p.index);
}
}  // namespace

namespace Utils {
void DebugIntersections(const IntersectionRegistry& intersections, std::string_view header) {
  std::string s = std::string(header) + "\n";
  intersections.ForEach([&](const Vec3& key, const PairSet& set) {
    s += "  " + LogText(key) + ": \n";
    for (const RegistryPair& p : set) s += "    " + PairText(p) + "\n";
  });
  // The text goes in as an argument, so braces inside it are not parsed as format fields.
  Debug::Log("{0}", s);
}

void DebugNexts(const std::vector<RegistryPair>& nexts, std::string_view header) {
  std::string s = std::string(header) + "\n";
  for (const RegistryPair& p : nexts) s += "  " + PairText(p) + "\n";
  Debug::Log("{0}", s);
}
}  // namespace Utils
