// Polls a condition that another thread makes true, for at most a generous time.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

template <class Predicate>
bool WaitUntil(Predicate pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace test_support
