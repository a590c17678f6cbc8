#pragma once
// Heavy pure work off the frame: jobs run one after another, in the order posted, on one
// worker thread. A job gets copies of what it reads and touches nothing else, so where it
// runs and how fast cannot change a match; the game takes its result at a step it fixed
// when posting, waiting only if the worker has not finished by then. Without threads (a
// build or page that has none) the jobs run on the calling thread when their result is
// first asked for, in the same order, with the same results; a remote worker (remote_worker.hpp)
// may then take the jobs that can travel as bytes.
#include "platform/jobs/remote_worker.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

class JobQueue {
 public:
  using Ticket = std::uint64_t;

  enum class Mode {
    Worker,  // a worker thread (falls back to Inline where none can be started)
    Inline,  // on the thread that asks for the result
  };

  /// How often the game had to wait for a result, and for how long in all and at most.
  struct WaitStats {
    std::uint64_t results = 0;  // results taken
    std::uint64_t waits = 0;    // of those, the ones that were not ready yet
    double totalSeconds = 0;
    double maxSeconds = 0;
  };

  explicit JobQueue(Mode mode = Mode::Worker);
  /// Jobs not yet begun are dropped; the one running is finished first.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  static JobQueue* current();
  static void SetCurrent(JobQueue* q);

  /// True when jobs run on a worker thread.
  bool threaded() const { return worker_.joinable(); }

  /// A worker outside this program for the jobs that can travel as bytes; taken only where
  /// the queue has no thread of its own.
  void SetRemote(std::unique_ptr<RemoteWorker> remote) { remote_ = std::move(remote); }
  /// That worker, or null when there is none or the queue has a thread.
  RemoteWorker* remote() const { return threaded() ? nullptr : remote_.get(); }

  /// Queues `job`; it runs after every job posted before it.
  Ticket Submit(std::function<void()> job);
  /// True once the job has run.
  bool Done(Ticket t) const;
  /// True when every job posted has run.
  bool Idle() const;
  /// Returns once the job has run: blocks for a worker, runs it (and those before it) inline.
  void Wait(Ticket t);

  const WaitStats& waitStats() const { return stats_; }
  /// Jobs posted since the queue was made.
  std::uint64_t submitted() const { return next_ - 1; }

  /// The result of one posted job. Get() waits for it when it is not ready, counts that wait
  /// in the queue's stats and rethrows what the job threw.
  template <class T>
  class Result {
   public:
    Result() = default;
    bool valid() const { return queue_ != nullptr; }
    bool ready() const { return queue_ && queue_->Done(ticket_); }
    T& Get() {
      queue_->Wait(ticket_);
      if (slot_->error) std::rethrow_exception(slot_->error);
      return *slot_->value;
    }

   private:
    friend class JobQueue;
    struct Slot {
      std::optional<T> value;
      std::exception_ptr error;
    };
    JobQueue* queue_ = nullptr;
    Ticket ticket_ = 0;
    std::shared_ptr<Slot> slot_;
  };

  /// Queues `fn` (which must copy in what it reads) and returns where its value will be.
  template <class T, class Fn>
  Result<T> Post(Fn fn) {
    Result<T> r;
    r.queue_ = this;
    r.slot_ = std::make_shared<typename Result<T>::Slot>();
    r.ticket_ = Submit([slot = r.slot_, fn = std::move(fn)]() mutable {
      try {
        slot->value.emplace(fn());
      } catch (...) {
        slot->error = std::current_exception();
      }
    });
    return r;
  }

 private:
  void Run();
  void RunInlineUpTo(Ticket t);

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: a job came, or the queue closes
  std::condition_variable done_;  // the waiter: a job finished
  std::deque<std::pair<Ticket, std::function<void()>>> jobs_;
  Ticket next_ = 1;
  Ticket finished_ = 0;  // jobs run in order: every ticket up to this one has run
  bool closing_ = false;
  WaitStats stats_;
  std::unique_ptr<RemoteWorker> remote_;
  std::thread worker_;
};
