// The captured log, read as it grows: every line checked against the six texts, byte for byte,
// and counted by text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "log_capture.h"

namespace soak {

enum class LogLine {
    IncrementBlocked,
    IncrementDone,
    DecrementBlocked,
    DecrementDone,
    Blocked,
    Refreshed
};
constexpr std::size_t kLogLines = 6;

// The bytes of each text with its line feed, written out here rather than taken from the
// program, so that a wrong byte in the program shows.
const std::string& BytesOf(LogLine t);

class LogTally {
public:
    explicit LogTally(test_support::LogCapture& log) : log_(log) {}

    // Takes the lines that arrived since the last call; returns those that are none of the
    // six texts (a cut, mixed or misspelt line).
    std::vector<std::string> Poll();

    std::size_t Count(LogLine t) const { return counts_[static_cast<std::size_t>(t)]; }
    std::size_t Lines() const { return read_; }

private:
    test_support::LogCapture& log_;
    std::size_t read_ = 0;
    std::array<std::size_t, kLogLines> counts_{};
};

// A line's bytes, for a report: printable ASCII as it is, the rest as \xNN.
std::string Escaped(const std::string& bytes);

}  // namespace soak
