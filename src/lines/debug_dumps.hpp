/*
 * The templates turn containers into text for the log, and the element type must be one the logger
 * can format.
 */
#pragma once
// Developer dumps of the crossing registry and of point lists to the debug log.
#include "lines/intersection_registry.hpp"
#include "platform/log/debug.hpp"

#include <string>
#include <string_view>
#include <vector>

std::string LogText(const CutLine& line);

namespace Utils {
void DebugIntersections(const IntersectionRegistry& intersections, std::string_view header);
void DebugNexts(const std::vector<RegistryPair>& nexts, std::string_view header);

template <class T>
void DebugList(const std::vector<T>& list, std::string_view header) {
  Debug::Log("{0}", Debug::ListText(header, list));
}

// Three inner lists make four log messages: the header, then one for each list.
template <class T>
void DebugList2(const std::vector<std::vector<T>>& lists, std::string_view header) {
  Debug::Log("{0}", header);
  for (const auto& l : lists) DebugList(l, "List: ");
}

template <class Map>
void DebugDictionary(const Map& dict, std::string_view header) {
  std::string s(header);
  // Nothing separates the header from the first entry, and the last keeps its comma: "m " with 1
  // to 2 and 3 to 4 gives "m 1: 2, 3: 4, ".
  for (const auto& [k, v] : dict)
    s += fmt::vformat("{0}: {1}, ", fmt::make_format_args(logdetail::Arg(k), logdetail::Arg(v)));
  Debug::Log("{0}", s);
}
}  // namespace Utils
