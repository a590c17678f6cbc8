#pragma once
// Turns the touching pairs reported after each physics step into begin / stay / end events by
// comparing them with the previous step's pairs. Pairs are keyed by the two colliders (or
// bodies) so that a shape rebuilt in place keeps its contacts. No allocation once warm.
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"

#include <vector>

class GameObject;

class ContactTracker {
 public:
  struct Side {
    ObjectId key = 0;  ///< the collider, body or mover
    GameObject* object = nullptr;
    ObjectId objectId = 0;  ///< to tell whether `object` is still there
  };
  struct Touch {
    Side a, b;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normal{0};  ///< pushes a away from b
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase = Phase::Enter;
    Touch touch;
  };

  /// Starts a step's report.
  void Begin();
  /// One touching pair; a pair reported twice keeps its first report.
  void Add(const Touch& touch);
  /// Ends the report: enters and stays of this step and exits of pairs no longer reported,
  /// in pair order. Valid until the next Begin.
  const std::vector<Event>& Finish();
  /// Pairs touching after the last Finish.
  const std::vector<Touch>& touching() const { return previous_; }
  void Clear();

 private:
  struct Reported {
    Touch touch;
    unsigned order = 0;  // keeps the first of two reports of one pair
  };
  std::vector<Touch> previous_;
  std::vector<Reported> current_;
  std::vector<Event> events_;
};
