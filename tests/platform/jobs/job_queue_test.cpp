// The job queue: order, results, waits, failures and shutdown, with a worker thread and
// without one; and the floor's planar splits run through it as a cut chain runs them.
#include "platform/jobs/job_queue.hpp"
#include "platform/csg/csg.hpp"
#include "platform/csg/csg_test_meshes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace csgtest;

class JobQueueModes : public ::testing::TestWithParam<JobQueue::Mode> {};

std::string ModeName(const ::testing::TestParamInfo<JobQueue::Mode>& info) {
  return info.param == JobQueue::Mode::Worker ? "Worker" : "Inline";
}

TEST_P(JobQueueModes, JobsRunInTheOrderPostedAndEachCanTakeItsPredecessorsOutput) {
  JobQueue q(GetParam());
  // Each job appends to what the one before left: the chain only holds if they run in order
  // and one at a time.
  auto chain = std::make_shared<std::vector<int>>();
  std::vector<JobQueue::Result<std::vector<int>>> results;
  for (int i = 0; i < 20; ++i)
    results.push_back(q.Post<std::vector<int>>([chain, i] {
      chain->push_back(i);
      return *chain;
    }));
  EXPECT_EQ(results[19].Get().size(), 20u);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(results[static_cast<std::size_t>(i)].ready());
    EXPECT_EQ(results[static_cast<std::size_t>(i)].Get().back(), i);
    EXPECT_EQ(results[static_cast<std::size_t>(i)].Get().size(), static_cast<std::size_t>(i + 1));
  }
  EXPECT_EQ(q.submitted(), 20u);
}

TEST_P(JobQueueModes, AFailedJobRethrowsWhereItsResultIsTakenAndTheNextOnesStillRun) {
  JobQueue q(GetParam());
  auto bad = q.Post<int>([]() -> int { throw std::runtime_error("no floor"); });
  auto good = q.Post<int>([] { return 7; });
  EXPECT_EQ(good.Get(), 7);
  try {
    bad.Get();
    ADD_FAILURE() << "the job's exception was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no floor");
  }
}

// The floor as a cut chain splits it: each split starts from what the one before left. The
// worker and the inline queue must leave the same floor, to the last bit.
TEST_P(JobQueueModes, ChainedFloorSplitsLeaveTheFloorASingleThreadLeaves) {
  auto split = [](const Mesh& from, float x, float z) {
    CsgSplit s = Csg::SplitPlanar(from, {}, Prism(Disc({x, z}, 1.3f, 24)), {}, 0.1);
    return s.ok ? std::move(s.outside) : from;
  };
  const float spots[][2] = {{-3, -3}, {3, -2}, {-2.2f, -2.4f}, {0, 0}, {2.5f, 3}, {0.8f, 0.4f}};
  Mesh expected = FloorGrid(10, 10);
  for (const auto& p : spots) expected = split(expected, p[0], p[1]);

  JobQueue q(GetParam());
  auto plate = std::make_shared<Mesh>(FloorGrid(10, 10));
  std::vector<JobQueue::Result<Mesh>> cuts;
  for (const auto& p : spots)
    cuts.push_back(q.Post<Mesh>([plate, x = p[0], z = p[1], split] {
      *plate = split(*plate, x, z);
      return *plate;
    }));
  // Meanwhile this thread works on meshes of its own, as the game does.
  Mesh mine = FloorGrid(4, 4);
  for (int i = 0; i < 50; ++i) mine.RecalculateNormals();
  const Mesh& last = cuts.back().Get();
  EXPECT_EQ(last.vertices(), expected.vertices());
  EXPECT_EQ(last.triangles(), expected.triangles());
  EXPECT_LT(SurfaceArea(last), 85.0) << "the discs were cut out";
}

INSTANTIATE_TEST_SUITE_P(JobQueue, JobQueueModes, ::testing::Values(JobQueue::Mode::Worker, JobQueue::Mode::Inline),
                         ModeName);

TEST(JobQueue, WithoutAWorkerNothingRunsUntilAResultIsAskedFor) {
  JobQueue q(JobQueue::Mode::Inline);
  EXPECT_FALSE(q.threaded());
  int runs = 0;
  auto a = q.Post<int>([&] { return ++runs; });
  auto b = q.Post<int>([&] { return ++runs; });
  auto c = q.Post<int>([&] { return ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(a.ready());
  EXPECT_EQ(b.Get(), 2) << "the one before it ran first";
  EXPECT_TRUE(a.ready());
  EXPECT_FALSE(c.ready());
  EXPECT_EQ(a.Get(), 1);
  EXPECT_EQ(q.waitStats().waits, 0u) << "running inline is not waiting for a late worker";
}

TEST(JobQueue, TakingALateResultCountsAsAWaitAndAReadyOneDoesNot) {
  JobQueue q;
  ASSERT_TRUE(q.threaded());
  auto ready = q.Post<int>([] { return 1; });
  while (!ready.ready()) std::this_thread::yield();
  EXPECT_EQ(ready.Get(), 1);
  EXPECT_EQ(q.waitStats().results, 1u);
  EXPECT_EQ(q.waitStats().waits, 0u);

  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  auto late = q.Post<int>([gate] {
    gate.wait();
    return 2;
  });
  // Long enough that this thread is waiting by then, even on a loaded machine.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    open.set_value();
  });
  EXPECT_EQ(late.Get(), 2);
  opener.join();
  EXPECT_EQ(q.waitStats().results, 2u);
  EXPECT_EQ(q.waitStats().waits, 1u);
  EXPECT_GT(q.waitStats().maxSeconds, 0);
  EXPECT_EQ(q.waitStats().totalSeconds, q.waitStats().maxSeconds);
}

TEST(JobQueue, ClosingFinishesTheRunningJobAndDropsTheOnesNotBegun) {
  std::atomic<int> ran{0};
  std::promise<void> started, open;
  std::shared_future<void> gate = open.get_future().share();
  auto q = std::make_unique<JobQueue>();
  q->Submit([&, gate] {
    started.set_value();
    gate.wait();
    ++ran;
  });
  // Each waiting job holds a copy of the token: the count falls once the queue drops them.
  auto token = std::make_shared<int>(0);
  for (int i = 0; i < 5; ++i) q->Submit([&, token] { ++ran; });
  started.get_future().wait();
  std::thread closer([&] { q.reset(); });  // waits for the running job
  while (token.use_count() > 1) std::this_thread::yield();
  open.set_value();
  closer.join();
  EXPECT_EQ(ran.load(), 1);
}
}  // namespace
