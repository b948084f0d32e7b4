/*
 * Keeps one optional display starter shared atomically across threads; StartDisplay succeeds when
 * none is set and otherwise returns the starter's answer.
 */
#include <atomic>

#include "user_internal.h"

namespace user {

namespace {
std::atomic<DisplayStarter> g_starter{nullptr};
}  // namespace

void SetDisplayStarter(DisplayStarter starter) { g_starter.store(starter); }

bool StartDisplay() {
    const DisplayStarter starter = g_starter.load();
    return starter == nullptr || starter();
}

}  // namespace user
