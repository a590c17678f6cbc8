#pragma once
// The one place that includes the coroutine header: some toolchains (the WebAssembly one
// among them) still spell it <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
