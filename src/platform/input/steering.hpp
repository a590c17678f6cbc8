#pragma once
// A steering deflection with both axes named: right and forward are positive. Write it with
// designated initialisers, `Steering{.horizontal = x, .vertical = y}`: the compiler refuses
// them in the other order, so the axes cannot trade places between a finger and the rider.

struct Steering {
  float horizontal = 0;  ///< right (+) and left (-)
  float vertical = 0;    ///< forward, up the screen (+), and backward (-)

  bool operator==(const Steering&) const = default;
};
