// The log sink's stream buffer: standard output with no buffer of its own.
#pragma once

#include <mutex>
#include <streambuf>

namespace crt {

// Each insertion reaches the file descriptor in one write, under this buffer's lock, so lines
// from different threads never mix, even in a pipe shared with other processes. Once the
// descriptor refuses a write (closed pipe, full disk, closed descriptor) the buffer is marked
// bad: that insertion's rest and every later one are dropped, for every thread.
//
// The refusal is kept here rather than in the stream's state: the stream's state is not
// guarded by this lock, and a stream shared by several threads must not have it written.
class StdoutBuffer final : public std::streambuf {
public:
    explicit StdoutBuffer(int fd) : fd_(fd) {}

    bool bad() const;

    // The stream's end, at exit: nothing is written after it.
    void Close();

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    // With lock_ held: writes all of [s, s + n) or marks the buffer bad.
    void WriteAll(const char* s, std::streamsize n);

    const int fd_;
    mutable std::mutex lock_;
    bool bad_ = false;
    bool closed_ = false;
};

// The buffer under std::cout, over file descriptor 1. It is installed before any static object
// of the program is made, closed among the last at exit, and never destroyed.
StdoutBuffer& StandardOutput();

}  // namespace crt
