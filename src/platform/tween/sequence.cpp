/*
 * Plays tweens, pauses and callbacks on one timeline that itself behaves as a tween. The Sequence
 * methods add items until Freeze fixes the start and length of each one; after that the list is
 * closed. RenderLoop turns the time within a loop into a position on the timeline, and
 * DriveForward or DriveBackward passes it on to the items. What an item has shown in the current
 * loop is kept in its last and done fields, which EnterLoop and Rewind reset.
 */
#include "platform/tween/sequence.hpp"

#include "platform/log/debug.hpp"

#include <algorithm>
#include <vector>

namespace {
class SequenceCore final : public TweenCore {
 public:
  enum class Kind { Append, Join, Interval, Callback };
  struct Item {
    Kind kind = Kind::Callback;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    double interval = 0;
    // Layout, worked out from the items before it.
    double start = 0;
    double length = 0;
    // Per loop: the time last shown (-1: not reached) and whether it has ended or fired.
    double last = -1;
    bool done = false;
  };

  std::vector<Item> items;
  bool laidOut = false;

  // Until the layout is frozen the length is worked out anew on each call, since items can still
  // be added.
  double LoopLength() const override { return laidOut ? length_ : Arrange(nullptr); }

  bool CanAdd(const std::shared_ptr<TweenCore>& t) const {
    if (!Open()) return false;
    if (!t || t->finished || t->nested) {
      Debug::Log("Sequence: only a live tween that is in no other sequence can be added");
      return false;
    }
    // Climbs from this sequence through its parents, so adding an ancestor is refused as well; the
    // nesting would otherwise form a loop that length and target queries could not get out of.
    for (const TweenCore* p = this; p; p = p->parent.lock().get())
      if (p == t.get()) {
        Debug::Log("Sequence: a sequence cannot contain itself");
        return false;
      }
    return true;
  }

  void Add(Kind kind, const std::shared_ptr<TweenCore>& t, std::shared_ptr<TweenCore> self) {
    t->nested = true;
    t->parent = std::move(self);
    Item item;
    item.kind = kind;
    item.tween = t;
    items.push_back(std::move(item));
  }

  bool Open() const {
    if (finished || laidOut) {
      Debug::Log("Sequence: nothing can be added once it has started or ended");
      return false;
    }
    return true;
  }

  void Freeze() override {
    frozen = true;
    if (laidOut) return;
    // Children freeze first: a nested sequence then accepts no more items, so the length Arrange
    // reads from it cannot grow afterwards.
    for (Item& it : items)
      if (it.tween) it.tween->Freeze();
    length_ = Arrange(&items);
    laidOut = true;
  }

  void Rewind() override {
    RewindItems();
    loop = 0;
    position = 0;
    complete = false;
  }

  bool TargetsAlive() const override {
    if (!TweenCore::TargetsAlive()) return false;
    // Finished children are passed over, so losing the target of a tween that has already ended
    // does not count against the sequence.
    for (const Item& it : items)
      if (it.tween && !it.tween->finished && !it.tween->TargetsAlive()) return false;
    return true;
  }

  bool Targets(const GameObject& go) const override {
    if (TweenCore::Targets(go)) return true;
    for (const Item& it : items)
      if (it.tween && !it.tween->finished && it.tween->Targets(go)) return true;
    return false;
  }

 protected:
  void Capture() override { Freeze(); }

  void RenderLoop(long long k, double time) override {
    double len = LoopLength();
    // Loops count from 0, so the odd ones of a yoyo run backward: with a length of 2, time 0.5 in
    // loop 1 is position 1.5.
    bool backward = loopType == LoopType::Yoyo && k % 2 == 1;
    Ease e = ease == Ease::Unset ? Ease::Linear : ease;
    double at;
    if (e == Ease::Linear) {
      at = backward ? len - time : time;  // in double, so item boundaries are met exactly
    } else {
      // A loop of zero length counts as fully run, which avoids dividing by zero. Eases that
      // overshoot can put the position outside the loop; the drive methods clamp it for each item.
      float u = len > 0 ? static_cast<float>(time / len) : 1.0f;
      if (backward) u = 1 - u;
      at = len * Easing::Evaluate(e, u);
    }
    if (backward)
      DriveBackward(at);
    else
      DriveForward(at);
  }

  void EnterLoop(long long) override {
    // A yoyo keeps each item's last position, because the next loop carries on from where the
    // tweens stand. Other loop types put the tweens back and start over.
    if (loopType == LoopType::Yoyo) {
      for (Item& it : items) {
        it.done = false;
        if (it.tween) it.tween->complete = false;
      }
      return;
    }
    RewindItems();
  }

  void OnFinished() override {
    for (Item& it : items) {
      if (it.tween) it.tween->Finish();
      // Dropping the callback also releases whatever it captured.
      it.callback = nullptr;
    }
  }

 private:
  // Start and length of every item; the sequence's length. With `out` the layout is kept.
  double Arrange(std::vector<Item>* out) const {
    double end = 0;
    // Start of the latest appended tween, which a Join shares; intervals and callbacks leave it
    // alone. Append 1 s, Interval 1 s, Join 3 s: the joined tween starts at 0 and the length is
    // max(2, 3) = 3.
    double lastStart = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      double start = end;
      double length = 0;
      switch (it.kind) {
        case Kind::Append:
          length = it.tween->TotalLength();
          lastStart = start;
          break;
        case Kind::Join:
          start = lastStart;
          length = it.tween->TotalLength();
          break;
        case Kind::Interval:
          length = it.interval;
          break;
        case Kind::Callback:
          break;
      }
      end = std::max(end, start + length);
      if (out) {
        (*out)[i].start = start;
        (*out)[i].length = length;
      }
    }
    return end;
  }

  void DriveForward(double at) {
    // Finished is tested on every round because a callback run from this loop may end the
    // sequence.
    for (std::size_t i = 0; i < items.size() && !finished; ++i) {
      Item& it = items[i];
      if (it.kind == Kind::Interval) continue;
      if (it.kind == Kind::Callback) {
        if (!it.done && at + kTimeEpsilon >= it.start) {
          it.done = true;
          auto fn = it.callback;  // the call may end this sequence, which drops the original
          if (fn) fn();
        }
        continue;
      }
      TweenCore& t = *it.tween;
      // A tween not yet reached is left untouched. Once reached it is still driven when an
      // overshooting ease moves the position back before its start, and is then held at 0.
      if (t.finished || (it.last < 0 && at + kTimeEpsilon < it.start)) continue;
      double p = at - it.start;
      // Snaps to the exact end, also when a long frame jumps past the item: start 1, length 0.5
      // and position 2 give p = 1, cut to 0.5.
      if (p + kTimeEpsilon >= it.length) p = it.length;
      if (p < 0) p = 0;
      // Since last starts at -1, a zero-length tween is still driven once, at 0.
      if (p != it.last) {
        it.last = p;
        t.Drive(p);
      }
      if (!it.done && p >= it.length && !t.finished && !finished) {
        it.done = true;
        t.complete = true;
        if (t.onComplete) {
          auto fn = t.onComplete;
          fn();
        }
      }
    }
  }

  void DriveBackward(double at) {
    // Goes from last to first, so where tweens write the same value the earlier item has the final
    // word. Items without a tween are skipped, which means callbacks do not fire on the way back.
    for (auto i = items.size(); i-- > 0 && !finished;) {
      Item& it = items[i];
      if (!it.tween || it.tween->finished || it.last < 0) continue;
      double p = std::clamp(at - it.start, 0.0, it.length);
      if (p != it.last) {
        it.last = p;
        it.tween->Drive(p);
      }
    }
  }

  // Later tweens go back first, so a value several of them write ends at its first start.
  void RewindItems() {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      // Tweens this loop never reached have nothing to put back.
      if (it->tween && it->last >= 0 && !it->tween->finished) it->tween->Rewind();
      it->last = -1;
      it->done = false;
    }
  }

  double length_ = 0;
};

SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) {
  // Gives null for an empty pointer as well as for another kind of tween; the Sequence methods
  // then do nothing.
  return dynamic_cast<SequenceCore*>(core.get());
}
}  // namespace

std::shared_ptr<TweenCore> MakeSequenceCore() {
  auto core = std::make_shared<SequenceCore>();
  // With a linear ease, item times match the sequence's own time.
  core->ease = Ease::Linear;
  return core;
}

// A core that is not a sequence is replaced by null, leaving an empty Sequence.
Sequence::Sequence(std::shared_ptr<TweenCore> core) : Tween(AsSequence(core) ? std::move(core) : nullptr) {}

Sequence& Sequence::Append(const Tween& tween) {
  if (SequenceCore* s = AsSequence(core_); s && s->CanAdd(tween.core()))
    s->Add(SequenceCore::Kind::Append, tween.core(), core_);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (SequenceCore* s = AsSequence(core_); s && s->CanAdd(tween.core()))
    s->Add(s->items.empty() ? SequenceCore::Kind::Append : SequenceCore::Kind::Join, tween.core(), core_);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (SequenceCore* s = AsSequence(core_); s && s->Open()) {
    SequenceCore::Item item;
    item.kind = SequenceCore::Kind::Callback;
    item.callback = std::move(fn);
    s->items.push_back(std::move(item));
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (SequenceCore* s = AsSequence(core_); s && s->Open()) {
    SequenceCore::Item item;
    item.kind = SequenceCore::Kind::Interval;
    // Negative and NaN lengths become 0, so the interval takes no time.
    item.interval = seconds > 0 ? seconds : 0.0f;
    s->items.push_back(std::move(item));
  }
  return *this;
}
