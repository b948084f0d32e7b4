/*
 * Reads the captured log as it grows and counts each line by an exact byte match against a fixed
 * table of six texts. Poll keeps a cursor into the capture so that each line is read once, and
 * Escaped renders a line for a report.
 */
#include "log_tally.h"

#include <cstdio>

namespace soak {

const std::string& BytesOf(LogLine t) {
    static const std::array<std::string, kLogLines> kBytes = {
        "Thread Incr\xE9mentation bloqu\xE9\n",  // 29 bytes
        "Incr\xE9mentation OK\n",                // 18
        "Thread D\xE9"
        "cr\xE9mentation bloqu\xE9\n",
        "D\xE9"
        "cr\xE9mentation OK\n",
        "Affichage bloqu\xE9\n",   // 17
        "Raffraichissement OK\n",  // 21
    };
    // The enum's order indexes this table, so the enum and the table must list the texts in the
    // same order.
    return kBytes[static_cast<std::size_t>(t)];
}

std::vector<std::string> LogTally::Poll() {
    std::vector<std::string> bad;
    for (std::string& line : log_.TextsFrom(read_)) {
        ++read_;
        bool known = false;
        for (std::size_t i = 0; i < kLogLines && !known; ++i) {
            if (line == BytesOf(static_cast<LogLine>(i))) {
                ++counts_[i];
                known = true;
            }
        }
        // An unmatched line still advances the cursor, so it is reported once and never counted.
        if (!known) bad.push_back(std::move(line));
    }
    return bad;
}

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        // Backslash is escaped too, so a backslash in the line cannot pass for an escape in the
        // report.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace soak
