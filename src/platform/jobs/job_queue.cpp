/*
 * Runs posted jobs in order, on a worker thread or inside Wait when there is none. Submit numbers
 * each job and queues it; Run or RunInlineUpTo takes jobs from the front and advances `finished_`,
 * which Done, Idle and Wait compare with tickets. `mutex_` guards the queue and its counters and
 * is released while a job runs.
 */
#include "platform/jobs/job_queue.hpp"

#include <chrono>
#include <system_error>

namespace {
JobQueue* g_queue = nullptr;
}

JobQueue::JobQueue(Mode mode) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  mode = Mode::Inline;
#endif
  if (mode == Mode::Worker) {
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the jobs run inline, with the same results.
    }
  }
}

JobQueue::~JobQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    // Cleared under the lock so that the worker finds nothing more to start; the join below then
    // waits for at most the job in progress.
    jobs_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (g_queue == this) g_queue = nullptr;
}

JobQueue* JobQueue::current() { return g_queue; }
void JobQueue::SetCurrent(JobQueue* q) { g_queue = q; }

JobQueue::Ticket JobQueue::Submit(std::function<void()> job) {
  Ticket t;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tickets start at 1, so with three jobs posted and two run, `next_` is 4 and `finished_` is
    // 2: tickets 1 and 2 are done, and Idle is false since 3 != 4.
    t = next_++;
    jobs_.emplace_back(t, std::move(job));
  }
  wake_.notify_one();
  return t;
}

bool JobQueue::Done(Ticket t) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_ >= t;
}

bool JobQueue::Idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_ + 1 == next_;
}

void JobQueue::Wait(Ticket t) {
  ++stats_.results;
  if (!threaded()) {
    // Running it here is the inline form of the worker's time, not a wait for a late one.
    RunInlineUpTo(t);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (finished_ >= t) return;
  const auto t0 = std::chrono::steady_clock::now();
  // Waiting releases the mutex, which the worker needs to record the finished job.
  done_.wait(lock, [&] { return finished_ >= t || closing_; });
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ++stats_.waits;
  stats_.totalSeconds += s;
  if (s > stats_.maxSeconds) stats_.maxSeconds = s;
}

void JobQueue::RunInlineUpTo(Ticket t) {
  while (true) {
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (finished_ >= t || jobs_.empty()) return;
      job = std::move(jobs_.front().second);
      jobs_.pop_front();
    }
    job();
    std::lock_guard<std::mutex> lock(mutex_);
    ++finished_;
  }
}

void JobQueue::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
    if (closing_) return;
    std::function<void()> job = std::move(jobs_.front().second);
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what it held goes before the waiter hears it is done
    lock.lock();
    ++finished_;
    done_.notify_all();
  }
}
