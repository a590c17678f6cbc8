/*
 * Edits a line in place and returns it; an insert at index count, an append, is ignored.
 */
#include "lines/line_utils.hpp"

namespace Utils {
LinePoints& AddPointToLine(LinePoints& line, const Vec3& p, int i) {
  if (i < 0 || i >= line.positionCount()) return line;
  line.Insert(i, p);
  return line;
}

LinePoints& RemoveHeadFromLine(LinePoints& line) {
  line.RemoveFirst();
  return line;
}
}  // namespace Utils
