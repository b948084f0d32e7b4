// Captures what the program writes to std::cout, through the real log sink over a pipe, with
// the time each line arrived.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "crt/stdout_buffer.h"

namespace test_support {

class LogCapture {
public:
    using Clock = std::chrono::steady_clock;
    struct Line {
        std::string text;  // with its line feed
        Clock::time_point at;
    };

    // The program's globals and its workers outlive a scenario, so each scenario needs a process
    // of its own, which CTest gives every test: true for the first scenario in this process.
    static bool FirstScenarioInProcess();

    // Installs itself under std::cout. Workers may write until the process ends, so a capture
    // is made once per process and never destroyed.
    static LogCapture& Install();

    std::vector<Line> Lines();
    std::vector<std::string> Texts();
    // The lines from index `first` on, for a reader that keeps its own place.
    std::vector<std::string> TextsFrom(std::size_t first);
    // Bytes that arrived after the last line feed: the start of a line, or a line cut short.
    std::string Unfinished();
    // True once at least `count` lines have arrived; false after a generous time.
    bool WaitForLines(std::size_t count);
    std::size_t Count(const std::string& text);

private:
    LogCapture();
    void Read();

    int readFd_ = -1;
    crt::StdoutBuffer* sink_ = nullptr;
    std::mutex lock_;
    std::vector<Line> lines_;
    std::string partial_;
    std::thread reader_;
};

}  // namespace test_support
