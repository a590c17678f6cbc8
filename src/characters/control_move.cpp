#include "characters/control_move.hpp"

#include "lines/cut_line.hpp"

#include <algorithm>

bool ControlMove::HasDebug(int flag) const { return std::find(debug.begin(), debug.end(), flag) != debug.end(); }

void ControlMove::OnCloned(const CloneMap& map) {
  map.RemapInPlace(sawPoint);
  map.RemapInPlace(line);
  map.RemapInPlace(lineVisual);
  map.RemapInPlace(cl);
  map.RemapInPlace(clv);
}
