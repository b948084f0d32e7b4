#include "crt/stdout_buffer.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "kernel_exit.h"

namespace crt {

bool StdoutBuffer::bad() const {
    std::lock_guard guard(lock_);
    return bad_;
}

void StdoutBuffer::Close() {
    std::lock_guard guard(lock_);
    closed_ = true;
}

std::streamsize StdoutBuffer::xsputn(const char* s, std::streamsize n) {
    // A worker that writes once exit has begun parks here, before or after its line: a line is
    // written whole or not at all.
    kernel::PlatformCall call;
    std::lock_guard guard(lock_);
    if (!bad_ && !closed_) WriteAll(s, n);
    // The stream is told every byte went: see the class comment.
    return n;
}

StdoutBuffer::int_type StdoutBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

void StdoutBuffer::WriteAll(const char* s, std::streamsize n) {
    while (n > 0) {
        const ssize_t written = ::write(fd_, s, static_cast<size_t>(n));
        if (written > 0) {
            s += written;
            n -= written;
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor that is full for now: wait for room, lose nothing.
            pollfd pfd{fd_, POLLOUT, 0};
            // A signal cutting the wait short is no refusal either.
            if (::poll(&pfd, 1, -1) >= 0 || errno == EINTR) continue;
        }
        bad_ = true;
        return;
    }
}

}  // namespace crt
