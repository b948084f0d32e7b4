// The class library's debug output: whole lines on standard error, nothing on standard output.
#include <gtest/gtest.h>

#include <afx.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// What the calls in `write` send to a descriptor, read back through a pipe.
template <class F>
std::string Captured(int fd, F write) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const int saved = dup(fd);
    dup2(pipeFds[1], fd);
    write();
    std::fflush(nullptr);
    dup2(saved, fd);
    close(saved);
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    return text;
}

TEST(AfxTrace, WritesOneLineToStandardErrorAndNothingToStandardOutput) {
    std::string out;
    const std::string err = Captured(2, [&] {
        out = Captured(1, [] {
            TRACE("UpdateData failed during dialog termination.");
            TRACE("code %d\n", 42);  // a line that ends itself gets no second line feed
        });
    });
    EXPECT_EQ(err, "UpdateData failed during dialog termination.\ncode 42\n");
    EXPECT_EQ(out, "");
}

}  // namespace
