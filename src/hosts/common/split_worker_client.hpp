#pragma once
// The floor splits' worker for builds without threads: a Node worker thread under Node, a
// Web Worker in a page, each running the splits' own module (hosts/split_worker) found
// beside this program's script. One worker serves every engine of the process.
#include "platform/jobs/remote_worker.hpp"

#include <memory>

/// A handle on that worker, or null where it cannot start (no worker files beside the
/// script, no workers) and in native builds, which have threads. Under Node a handle blocks
/// for a late answer; in a page it cannot, and the game works that split out itself.
std::unique_ptr<RemoteWorker> StartSplitWorker();
