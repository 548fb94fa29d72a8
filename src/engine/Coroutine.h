#pragma once

// The one place that includes the coroutine header. The web toolchain's libc++ only ships the
// experimental header, so everything else names the types through Engine::Co.
#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::Co
#else
#include <experimental/coroutine>
namespace Engine::Co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::Co
#endif
