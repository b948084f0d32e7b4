// A thread that runs what a test hands it, in order, so a test can act as several threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace test_support {

class Actor {
public:
    Actor() : thread_([this] { Loop(); }) {}
    ~Actor() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // Starts `fn` on the actor's thread; the future tells when it has returned.
    template <class F>
    auto Post(F fn) -> std::future<decltype(fn())> {
        auto task = std::make_shared<std::packaged_task<decltype(fn())()>>(std::move(fn));
        auto result = task->get_future();
        {
            std::lock_guard guard(lock_);
            work_.emplace_back([task] { (*task)(); });
        }
        changed_.notify_all();
        return result;
    }

    // Runs `fn` on the actor's thread and returns its result.
    template <class F>
    auto Run(F fn) -> decltype(fn()) {
        return Post(std::move(fn)).get();
    }

private:
    void Loop() {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return stopping_ || !work_.empty(); });
            if (work_.empty()) return;
            auto next = std::move(work_.front());
            work_.pop_front();
            guard.unlock();
            next();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

}  // namespace test_support
