/*
 * Merges last step's touches with this step's, both sorted by pair key, into enter, stay and exit
 * events. Begin empties the step's list, Add fills it, and Finish sorts it, walks both lists and
 * keeps the pairs still touching for the next comparison.
 */
#include "platform/physics/contact_tracker.hpp"

#include <algorithm>
#include <utility>

namespace {
bool KeyLess(const ContactTracker::Touch& x, const ContactTracker::Touch& y) {
  return std::pair(x.a.key, x.b.key) < std::pair(y.a.key, y.b.key);
}
}  // namespace

void ContactTracker::Begin() { current_.clear(); }

void ContactTracker::Add(const Touch& touch) {
  Touch t = touch;
  // One order per pair, so that the same two sides always meet under the same key.
  if (t.b.key < t.a.key) {
    // The normal pushes a away from b, so trading the sides must reverse it.
    std::swap(t.a, t.b);
    t.normal = -t.normal;
  }
  current_.push_back({t, static_cast<unsigned>(current_.size())});
}

const std::vector<ContactTracker::Event>& ContactTracker::Finish() {
  std::sort(current_.begin(), current_.end(), [](const Reported& x, const Reported& y) {
    if (KeyLess(x.touch, y.touch)) return true;
    if (KeyLess(y.touch, x.touch)) return false;
    return x.order < y.order;
  });

  events_.clear();
  std::size_t p = 0, c = 0;
  const std::size_t np = previous_.size(), nc = current_.size();
  while (p < np || c < nc) {
    if (c < nc && c > 0 && !KeyLess(current_[c - 1].touch, current_[c].touch)) {
      ++c;  // a second report of the pair just handled
      continue;
    }
    // Previous pairs 1, 2 against current 2, 3 give exit 1, stay 2, enter 3.
    if (c == nc || (p < np && KeyLess(previous_[p], current_[c].touch))) {
      events_.push_back({Phase::Exit, previous_[p++]});
    } else if (p == np || KeyLess(current_[c].touch, previous_[p])) {
      events_.push_back({Phase::Enter, current_[c++].touch});
    } else {
      events_.push_back({Phase::Stay, current_[c++].touch});
      ++p;
    }
  }

  previous_.clear();
  for (const Event& e : events_)
    if (e.phase != Phase::Exit) previous_.push_back(e.touch);
  return events_;
}

// Forgets touching pairs without exit events; those reported again come back as enters.
void ContactTracker::Clear() {
  previous_.clear();
  current_.clear();
  events_.clear();
}
