/*
 * Keeps one process-wide hook, empty at first, which beforeWait runs on the thread that calls it.
 */
#include "rt/wait.h"

#include <atomic>

namespace rt {
namespace {

std::atomic<WaitHook> g_hook{nullptr};

}  // namespace

void setBeforeWait(WaitHook hook) { g_hook.store(hook, std::memory_order_release); }

void beforeWait() {
    if (WaitHook hook = g_hook.load(std::memory_order_acquire)) hook();
}

}  // namespace rt
