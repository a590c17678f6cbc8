/*
 * Checks the splitting of a concave loop into convex pieces, and separately the search for reflex
 * corners, the test for a usable diagonal and the walk from one position to another. Loops are
 * read as counter-clockwise in x and z, so a clockwise one appears reflex at each corner. The L
 * shape is shared by three tests: its reflex corner 3, the open diagonal from 3 to 0 and the two
 * resulting pieces belong together.
 */
#include "geometry/convex_decomposition.hpp"
#include "platform/log/debug.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
Vec3 P(float x, float z) { return {x, 0, z}; }
// Counter-clockwise; the reflex corner (1, 1) is position 3.
//  5 - 4
//  |   |
//  |   3 - 2
//  |       |
//  0 ----- 1
const std::vector<Vec3> kEll{P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)};
const std::vector<Vec3> kSquare{P(0, 0), P(1, 0), P(1, 1), P(0, 1)};

// Collects log messages for as long as it lives. The sink is created by its member initializer,
// before the constructor body registers it, and is removed again in the destructor so that later
// tests do not log into it.
class LogCapture {
 public:
  LogCapture() { Debug::AddSink(sink_); }
  ~LogCapture() { Debug::RemoveSink(sink_); }
  const MemorySink& sink() const { return *sink_; }

 private:
  std::shared_ptr<MemorySink> sink_ = std::make_shared<MemorySink>();
};
}  // namespace

TEST(IsConcave, ReportsTheClockwiseTurnsOfACounterClockwiseLoop) {
  struct Case {
    const char* name;
    std::vector<Vec3> loop;
    std::vector<int> concave;
  } cases[] = {
      {"convex square", kSquare, {}},
      {"L shape", kEll, {3}},
      {"a clockwise square turns clockwise everywhere, tested from 1", {P(0, 0), P(0, 1), P(1, 1), P(1, 0)}, {1, 2, 3, 0}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a stale entry, which would remain in front if the function only appended.
    std::vector<int> found{42};
    EXPECT_EQ(Utils::IsConcave(c.loop, found), !c.concave.empty());
    EXPECT_EQ(found, c.concave) << "the list is filled afresh";
  }
}

TEST(DecomposeConcave, ConvexLoopIsItsOwnPiece) {
  auto pieces = Utils::DecomposeConcave(kSquare);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], kSquare);
}

TEST(DecomposeConcave, LShapeSplitsIntoTwoConvexPiecesSharingOneDiagonal) {
  auto pieces = Utils::DecomposeConcave(kEll);
  ASSERT_EQ(pieces.size(), 2u);
  // The cut runs from corner 3 to corner 0. One piece walks 3, 4, 5, 0 and the other 0, 1, 2, 3,
  // so both cut ends appear in both pieces and six corners become four and four.
  EXPECT_EQ(pieces[0], (std::vector<Vec3>{P(1, 1), P(1, 2), P(0, 2), P(0, 0)}));
  EXPECT_EQ(pieces[1], (std::vector<Vec3>{P(0, 0), P(2, 0), P(2, 1), P(1, 1)}));
  for (const auto& piece : pieces) {
    std::vector<int> concave;
    EXPECT_FALSE(Utils::IsConcave(piece, concave));
  }
}

TEST(DecomposeConcave, LoopWithoutAnInnerDiagonalIsLoggedAndKeptWhole) {
  // Clockwise, every corner reads as reflex, and a triangle has no diagonal.
  const std::vector<Vec3> triangle{P(0, 0), P(0, 1), P(1, 0)};
  // Has to exist before the call, since it holds only messages logged after it was registered.
  LogCapture log;
  auto pieces = Utils::DecomposeConcave(triangle);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], triangle);
  EXPECT_TRUE(log.sink().Contains("Concave but cannot decompose: (0.00, 0.00, 0.00), (0.00, 0.00, 1.00), "));
}

TEST(HasPath, DiagonalMustStayInsideAndCrossNoEdge) {
  struct Case {
    const char* name;
    int ia, ib;
    bool path;
  } cases[] = {
      {"reflex corner to the far corner", 3, 0, true},
      {"meeting edges at its ends does not block", 0, 3, true},
      {"crosses the edge (2, 1)-(1, 1)", 1, 4, false},
      {"runs outside across the notch", 2, 4, false},
  };
  // The two refusals have different grounds. From 1 to 4 the line meets the edge between corners 2
  // and 3 at (1.5, 1). From 2 to 4 it touches edges only at its ends, yet its middle (1.5, 1.5)
  // lies in the notch, so a crossing test alone would let it through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::HasPath(kEll, c.ia, c.ib), c.path);
  }
  EXPECT_FALSE(Utils::HasPath({}, 0, 1)) << "no loop, no path";
}

TEST(SplitVertices, WalksRoundFromStartToEnd) {
  const std::vector<Vec3> v{P(0, 0), P(1, 0), P(2, 0), P(3, 0)};
  struct Case {
    const char* name;
    int start, end;
    std::vector<Vec3> expected;
  } cases[] = {
      {"across the end of the list", 2, 1, {v[2], v[3], v[0], v[1]}},
      {"one point", 1, 1, {v[1]}},
      {"the whole loop", 0, 3, v},
      {"two points round the end", 3, 0, {v[3], v[0]}},
      {"positions are taken round the length", 5, -4, {v[1], v[2], v[3], v[0]}},
  };
  // Both ends are included, so equal positions give one point and not a full round. With 4 points,
  // position 5 becomes 1 and -4 becomes 0, hence the walk 1, 2, 3, 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::SplitVertices(v, c.start, c.end), c.expected);
  }
  EXPECT_TRUE(Utils::SplitVertices({}, 0, 0).empty());
}
