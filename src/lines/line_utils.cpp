/*
 * Edits a line's points in place; inserting at the point count is refused, so nothing is ever
 * appended.
 */
#include "lines/line_utils.hpp"

namespace Utils {
LineRenderer& AddPointToLine(LineRenderer& line, const Vec3& p, int i) {
  if (i < 0 || i >= line.positionCount()) return line;
  line.Insert(i, p);
  return line;
}

LineRenderer& RemoveHeadFromLine(LineRenderer& line) {
  line.RemoveFirst();
  return line;
}
}  // namespace Utils
