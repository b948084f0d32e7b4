/*
 * Redirects std::cout into a pipe through the program's own StdoutBuffer sink, and a detached
 * reader thread splits what arrives into lines, each stamped with its arrival time. The reader
 * appends under the same mutex that every accessor locks before it copies, so callers get
 * snapshots that later output does not change.
 */
#include "log_capture.h"

#include <atomic>
#include <iostream>
#include <unistd.h>

#include "wait_until.h"

namespace test_support {

bool LogCapture::FirstScenarioInProcess() {
    static std::atomic<int> scenarios{0};
    // fetch_add returns the count before the increment, so only the first call sees 0.
    return scenarios.fetch_add(1) == 0;
}

LogCapture& LogCapture::Install() {
    // The capture is made once and never deleted, so its sink and reader stay valid while workers
    // write.
    static LogCapture* const capture = new LogCapture;
    return *capture;
}

LogCapture::LogCapture() {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    readFd_ = fds[0];
    sink_ = new crt::StdoutBuffer(fds[1]);
    std::cout.rdbuf(sink_);
    reader_ = std::thread([this] { Read(); });
    reader_.detach();
}

void LogCapture::Read() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(readFd_, buffer, sizeof buffer);
        // read returns 0 at end of input and a negative value on error; either ends the reader
        // thread.
        if (n <= 0) return;
        // One timestamp per read, so the lines that arrive in one chunk share the same time.
        const auto at = Clock::now();
        std::lock_guard guard(lock_);
        partial_.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = partial_.find('\n')) != std::string::npos) {
            // Each line keeps its line feed; "a\nb" yields the line "a\n" and leaves "b" waiting
            // for the rest.
            lines_.push_back({partial_.substr(0, end + 1), at});
            partial_.erase(0, end + 1);
        }
    }
}

std::vector<LogCapture::Line> LogCapture::Lines() {
    std::lock_guard guard(lock_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() {
    std::vector<std::string> texts;
    for (const Line& line : Lines()) texts.push_back(line.text);
    return texts;
}

std::vector<std::string> LogCapture::TextsFrom(std::size_t first) {
    std::lock_guard guard(lock_);
    std::vector<std::string> texts;
    for (std::size_t i = first; i < lines_.size(); ++i) texts.push_back(lines_[i].text);
    return texts;
}

std::string LogCapture::Unfinished() {
    std::lock_guard guard(lock_);
    return partial_;
}

bool LogCapture::WaitForLines(std::size_t count) {
    return WaitUntil([&] {
        std::lock_guard guard(lock_);
        return lines_.size() >= count;
    });
}

std::size_t LogCapture::Count(const std::string& text) {
    std::size_t n = 0;
    for (const Line& line : Lines()) n += line.text == text;
    return n;
}

}  // namespace test_support
