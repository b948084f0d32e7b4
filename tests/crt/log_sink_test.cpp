// The log sink, on real descriptors: pipes, sequenced-packet sockets, files, /dev/full.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <latch>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crt/stdout_buffer.h"

namespace {

// Turns a negative result into a std::system_error carrying errno and the call's name, so a failed
// set-up call ends the test with its cause. A nonnegative result passes through, which lets the
// pipe-size fcntl hand back the size it set.
int Check(int result, const char* what) {
    if (result < 0) throw std::system_error(errno, std::generic_category(), what);
    return result;
}

// Move-only owner of one descriptor, with -1 meaning none; it closes its number when destroyed or
// reset. Tests call Reset() on a writer to close it early, which is how a reader gets its
// end-of-file.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        // Exchanging first makes a self-move harmless: other.fd_ is -1 before Reset looks at fd_,
        // so nothing is closed and the old number comes back.
        Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Fd() { Reset(); }

    int get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct Channel {
    Fd reader;
    Fd writer;
};

Channel MakePipe() {
    int fds[2];
    // Close-on-exec keeps these ends out of the child RunAs starts. A copy held there would keep a
    // pipe's write end open, and the reader would never see end-of-file.
    Check(::pipe2(fds, O_CLOEXEC), "pipe2");
    return {Fd(fds[0]), Fd(fds[1])};
}

// Each write(2) on the writer is one record for the reader, so the reader sees how the text
// was cut into writes.
Channel MakeRecordChannel() {
    int fds[2];
    Check(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), "socketpair");
    return {Fd(fds[0]), Fd(fds[1])};
}

// Reads until end-of-file and retries reads cut short by a signal, so it returns only once every
// write end of the descriptor is closed. On a file it reads from the current offset to the end.
std::string ReadAll(int fd) {
    std::string all;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            all.append(chunk, static_cast<size_t>(got));
        } else if (got == 0) {
            return all;
        } else if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "read");
        }
    }
}

// Until the writer side is closed.
std::vector<std::string> ReadRecords(int fd) {
    std::vector<std::string> records;
    // One megabyte, more than any record the tests send. With MSG_TRUNC, recv returns a record's
    // full length even when the buffer cut it, so an oversized record ends in length_error rather
    // than being taken short.
    std::vector<char> record(1 << 20);
    for (;;) {
        const ssize_t got = ::recv(fd, record.data(), record.size(), MSG_TRUNC);
        if (got == 0) return records;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "recv");
        }
        if (static_cast<size_t>(got) > record.size()) throw std::length_error("record too long");
        records.emplace_back(record.data(), static_cast<size_t>(got));
    }
}

// Two uppercase hex digits per byte, separated by single spaces: the bytes 0x54 and 0x0A give "54
// 0A", and an empty string gives an empty string.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char b : bytes) {
        if (!hex.empty()) hex += ' ';
        // b is an unsigned char, so b >> 4 stays within 0..15 for bytes from 0x80 up; a plain char
        // there could be negative and index before the table.
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
    }
    return hex;
}

// Numbered lines, so a lost or repeated piece shows where it was.
std::string Numbered(size_t size) {
    std::string text;
    char line[16];
    for (size_t n = 0; text.size() < size; ++n) {
        std::snprintf(line, sizeof line, "%08zu\n", n);
        text += line;
    }
    text.resize(size);
    return text;
}

// Generous: it gives up only on what would otherwise be a hang.
template <class Done>
bool WaitUntil(Done done) {
    // Uses the steady clock, so a change of the wall clock neither shortens nor stretches the 60
    // seconds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether the thread is blocked in poll(2) now, as the buffer is while a descriptor is full.
bool WaitingInPoll(pid_t tid) {
    // On Linux this file starts with the number of the system call the thread is blocked in. It
    // says "running" for a thread on a processor, which makes the integer read below fail.
    std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    if (!(syscall >> number)) return false;  // "running"
#ifdef SYS_poll
    // Only some architectures have a plain poll system call; ppoll, checked below, exists on all
    // of them.
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

// A pipe writer that does not block, with room for one page: the buffer meets a full
// descriptor at once. Returns the pipe's capacity.
int MakeSmallNonBlocking(const Channel& pipe) {
    // Sets the write end's status flags to O_NONBLOCK alone. The read end stays blocking, so
    // reader threads wait in read rather than spin.
    Check(::fcntl(pipe.writer.get(), F_SETFL, O_NONBLOCK), "fcntl F_SETFL");
    // The kernel may round the requested 4096 up, so callers size their text from the returned
    // capacity, for example four times it for a text that cannot fit.
    return Check(::fcntl(pipe.writer.get(), F_SETPIPE_SZ, 4096), "fcntl F_SETPIPE_SZ");
}

// Installs a handler for one signal and restores the previous disposition on destruction. sa_flags
// stays zero, so a call interrupted by the handler fails with EINTR instead of restarting, which
// the Interrupted waiting case relies on.
class ScopedDisposition {
public:
    ScopedDisposition(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction now {};
        now.sa_handler = handler;
        sigemptyset(&now.sa_mask);
        Check(::sigaction(signal, &now, &old_), "sigaction");
    }
    ~ScopedDisposition() { ::sigaction(signal_, &old_, nullptr); }

private:
    int signal_;
    struct sigaction old_ {};
};

// Does nothing; its only effect is to interrupt the call the thread is blocked in, whereas the
// default action of SIGUSR1 would end the process.
void Wake(int) {}

// ---------------------------------------------------------------------------------------------
// Bytes pass unchanged.

struct LogLine {
    const char* name;
    const char* text;
    const char* hex;  // written out by hand, Windows-1252
};
// gtest prints a parameter with this in failure messages, so only the case's name shows, not its
// raw bytes.
void PrintTo(const LogLine& line, std::ostream* out) { *out << line.name; }

class LogLineBytes : public testing::TestWithParam<LogLine> {};

// One line goes through an ostream on the buffer. The pipe's bytes, read back as hex, must match
// the expected spelling, and neither the buffer nor the stream may report a problem.
TEST_P(LogLineBytes, ReachThePipeUnchanged) {
    Channel pipe = MakePipe();
    crt::StdoutBuffer buffer(pipe.writer.get());
    std::ostream out(&buffer);

    out << GetParam().text;
    // ReadAll stops only at end-of-file, which needs the test's write end closed.
    pipe.writer.Reset();

    EXPECT_EQ(Hex(ReadAll(pipe.reader.get())), GetParam().hex);
    EXPECT_FALSE(buffer.bad());
    EXPECT_EQ(out.rdstate(), std::ios_base::goodbit);
}

// Literals are split after \xE9 where a hex digit follows. A hex escape takes every hex digit
// after it, so "\xE9cr" would read \xE9c as one escape.
INSTANTIATE_TEST_SUITE_P(
    ProgramLines, LogLineBytes,
    testing::Values(
        LogLine{"IncrementBlocked", "Thread Incr\xE9mentation bloqu\xE9\n",
                "54 68 72 65 61 64 20 49 6E 63 72 E9 6D 65 6E 74 61 74 69 6F 6E 20 62 6C 6F 71 "
                "75 E9 0A"},
        LogLine{"IncrementDone", "Incr\xE9mentation OK\n",
                "49 6E 63 72 E9 6D 65 6E 74 61 74 69 6F 6E 20 4F 4B 0A"},
        LogLine{"DecrementBlocked",
                "Thread D\xE9"
                "cr\xE9mentation bloqu\xE9\n",
                "54 68 72 65 61 64 20 44 E9 63 72 E9 6D 65 6E 74 61 74 69 6F 6E 20 62 6C 6F 71 "
                "75 E9 0A"},
        LogLine{"DecrementDone",
                "D\xE9"
                "cr\xE9mentation OK\n",
                "44 E9 63 72 E9 6D 65 6E 74 61 74 69 6F 6E 20 4F 4B 0A"},
        LogLine{"DisplayBlocked", "Affichage bloqu\xE9\n",
                "41 66 66 69 63 68 61 67 65 20 62 6C 6F 71 75 E9 0A"},
        LogLine{"DisplayRefreshed", "Raffraichissement OK\n",
                "52 61 66 66 72 61 69 63 68 69 73 73 65 6D 65 6E 74 20 4F 4B 0A"}));

// ---------------------------------------------------------------------------------------------
// One insertion, one write(2).

struct Insertion {
    const char* name;
    void (*insert)(std::ostream&);
    std::string record;
};
void PrintTo(const Insertion& insertion, std::ostream* out) { *out << insertion.name; }

class OneWrite : public testing::TestWithParam<Insertion> {};

// On a sequenced-packet socket each write is one record. Exactly one record equal to the inserted
// text shows that the insertion left in a single write, neither split nor held back.
TEST_P(OneWrite, PerInsertion) {
    Channel records = MakeRecordChannel();
    crt::StdoutBuffer buffer(records.writer.get());
    std::ostream out(&buffer);

    GetParam().insert(out);
    records.writer.Reset();

    EXPECT_EQ(ReadRecords(records.reader.get()), std::vector<std::string>{GetParam().record});
    EXPECT_FALSE(buffer.bad());
    EXPECT_EQ(out.rdstate(), std::ios_base::goodbit);
}

// The NUL case builds its strings with an explicit length of 4; built from the pointer alone, a
// std::string would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Insertions, OneWrite,
    testing::Values(Insertion{"LogLine", [](std::ostream& out) { out << "Affichage bloqu\xE9\n"; },
                              "Affichage bloqu\xE9\n"},
                    Insertion{"StringWithNul",
                              [](std::ostream& out) { out << std::string("a\0b\n", 4); },
                              std::string("a\0b\n", 4)},
                    // Longer than PIPE_BUF: still one write, not cut into pieces by the buffer.
                    Insertion{"LongLine", [](std::ostream& out) { out << std::string(16384, 'q'); },
                              std::string(16384, 'q')},
                    Insertion{"Write", [](std::ostream& out) { out.write("xyz", 3); }, "xyz"},
                    Insertion{"Char", [](std::ostream& out) { out << 'x'; }, "x"},
                    Insertion{"CharE9", [](std::ostream& out) { out << '\xE9'; }, "\xE9"},
                    // Through overflow(): 0xFF must not be taken for end-of-file.
                    Insertion{"PutFF", [](std::ostream& out) { out.put('\xFF'); }, "\xFF"}));

// ---------------------------------------------------------------------------------------------
// Threads sharing one buffer.

TEST(StdoutBufferThreads, LinesArriveWholeAndCounted) {
    // One kind of line and how many times one thread writes it. Every line ends in a newline, so
    // whole lines can be told apart in the stream.
    struct Writer {
        std::string line;
        int times;
    };
    // The long lines exceed PIPE_BUF and the pipe itself: the kernel would interleave such
    // writes from several threads if the buffer did not serialize them.
    const std::vector<Writer> writers = {
        {"Thread Incr\xE9mentation bloqu\xE9\n", 300},
        {"Incr\xE9mentation OK\n", 300},
        {"Thread D\xE9"
         "cr\xE9mentation bloqu\xE9\n",
         300},
        {"D\xE9"
         "cr\xE9mentation OK\n",
         300},
        {"Affichage bloqu\xE9\n", 300},
        {"Raffraichissement OK\n", 300},
        {std::string(4097, 'a') + '\n', 50},
        {std::string(70000, 'b') + '\n', 20},
        {std::string(300000, 'c') + '\n', 5},
    };
    Channel pipe = MakePipe();
    crt::StdoutBuffer buffer(pipe.writer.get());

    std::string received;
    // Drains the pipe while the writers run. Without it they would block once the pipe is full,
    // since nothing else reads until they finish.
    std::thread reader([&] { received = ReadAll(pipe.reader.get()); });
    // Counts one per writer, so no thread starts until all are ready and their writes overlap as
    // much as possible.
    std::latch start(static_cast<std::ptrdiff_t>(writers.size()));
    std::vector<std::thread> threads;
    for (const Writer& writer : writers) {
        // Each thread makes its own ostream; only the buffer is shared. writer is a reference into
        // writers, which outlives the threads.
        threads.emplace_back([&] {
            std::ostream out(&buffer);
            start.arrive_and_wait();
            for (int n = 0; n < writer.times; ++n) out << writer.line;
        });
    }
    // The writers are joined first, then the test's write end is closed, so the reader meets
    // end-of-file only after the last line; joining the reader earlier would hang.
    for (std::thread& thread : threads) thread.join();
    pipe.writer.Reset();
    reader.join();

    std::vector<int> counts(writers.size());
    int mixed = 0;
    // Splits what arrived at each newline; a tail with no newline becomes a piece of its own.
    // Every piece must equal one expected line, newline included. A run of 'b' with another line's
    // bytes inside it matches none and counts as mixed.
    for (size_t begin = 0; begin < received.size();) {
        const size_t end = received.find('\n', begin);
        const size_t next = end == std::string::npos ? received.size() : end + 1;
        const std::string_view line(received.data() + begin, next - begin);
        size_t which = 0;
        while (which < writers.size() && writers[which].line != line) ++which;
        if (which < writers.size())
            ++counts[which];
        else
            ++mixed;
        begin = next;
    }
    EXPECT_EQ(mixed, 0);
    // Counts must be exact, so a lost or repeated line fails even when no line is mixed.
    for (size_t i = 0; i < writers.size(); ++i) {
        EXPECT_EQ(counts[i], writers[i].times) << "line " << i;
    }
    EXPECT_FALSE(buffer.bad());
}

// ---------------------------------------------------------------------------------------------
// Refusal.

struct Refusal {
    const char* name;
    int error;
    void (*refuse)(int fd);  // makes descriptor number fd refuse writes with `error`
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// The descriptor under test is a plain number the fixture owns, since a refusal may close it or
// put another file under it.
class Refused : public testing::TestWithParam<Refusal> {
protected:
    void SetUp() override {
        // Far above the numbers open() hands out, so nothing else takes it while it is closed.
        Fd null(Check(::open("/dev/null", O_WRONLY | O_CLOEXEC), "open /dev/null"));
        // Takes the lowest free number from 512 up. When null goes out of scope at the end of
        // SetUp, fd_ is the only descriptor left on /dev/null.
        fd_ = Check(::fcntl(null.get(), F_DUPFD_CLOEXEC, 512), "fcntl F_DUPFD");
    }
    // The test closes fd_ itself and leaves -1 there, so this close then fails and the failure is
    // ignored.
    void TearDown() override { ::close(fd_); }

    int fd_ = -1;
};

TEST_P(Refused, LaterInsertionsWriteNothingAndTheStreamStaysGood) {
    // Checked before the buffer sees the descriptor: unless a raw write fails with the case's
    // error, the case would test nothing, and ASSERT stops it there.
    GetParam().refuse(fd_);
    ASSERT_EQ(::write(fd_, "?", 1), -1);
    ASSERT_EQ(errno, GetParam().error) << std::strerror(errno);

    crt::StdoutBuffer buffer(fd_);
    std::ostream out(&buffer);
    // With exceptions on for every state bit, any bit an insertion set would throw, so
    // EXPECT_NO_THROW also checks that the stream stayed good.
    out.exceptions(std::ios_base::badbit | std::ios_base::failbit | std::ios_base::eofbit);
    EXPECT_NO_THROW(out << "Affichage bloqu\xE9\n");
    // The buffer's own bad() carries the refusal, while the stream's state is expected to stay
    // good.
    EXPECT_TRUE(buffer.bad());

    // The number now names a pipe that takes everything: the buffer must still write nothing.
    Channel fresh = MakePipe();
    // dup3 changes what the number names in one step. Closing fresh.writer then leaves fd_ as the
    // pipe's only write end.
    Check(::dup3(fresh.writer.get(), fd_, O_CLOEXEC), "dup3");
    fresh.writer.Reset();
    // Tries every way of writing: a string, a char, put, write and flush.
    EXPECT_NO_THROW({
        out << "Raffraichissement OK\n" << 'x';
        out.put('y');
        out.write("zz", 2);
        out.flush();
    });
    EXPECT_TRUE(buffer.bad());
    EXPECT_EQ(out.rdstate(), std::ios_base::goodbit);
    // Must close before ReadAll, which would otherwise wait forever on a write end still open;
    // exchange leaves -1 for TearDown.
    Check(::close(std::exchange(fd_, -1)), "close");
    // Empty means nothing written after the refusal reached the descriptor.
    EXPECT_EQ(ReadAll(fresh.reader.get()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, Refused,
    testing::Values(Refusal{"ReaderGone", EPIPE,
                            [](int fd) {
                                // The lambda's own ends close when it returns, so the copy dup3
                                // puts on fd is a write end with no reader and the raw write fails
                                // with EPIPE. The process ignores SIGPIPE, as
                                // StandardOutput.IgnoresSigpipe checks, or that write would end
                                // it.
                                Channel pipe = MakePipe();
                                Check(::dup3(pipe.writer.get(), fd, O_CLOEXEC), "dup3");
                            }},
                    Refusal{"Closed", EBADF, [](int fd) { Check(::close(fd), "close"); }},
                    Refusal{"DeviceFull", ENOSPC, [](int fd) {
                                // A write to /dev/full fails with ENOSPC. full closes when the
                                // lambda returns, leaving the copy on fd.
                                Fd full(Check(::open("/dev/full", O_WRONLY | O_CLOEXEC),
                                              "open /dev/full"));
                                Check(::dup3(full.get(), fd, O_CLOEXEC), "dup3");
                            }}));

// Writers fill the pipe and wait; the reader takes 64 KiB and closes, and the buffer must record
// the refusal. After that the number names a fresh pipe, and a thousand more insertions from each
// writer must write nothing and leave every stream good.
TEST(StdoutBufferThreads, RefusalStopsEveryWriter) {
    Channel first = MakePipe();
    const int fd = first.writer.get();
    crt::StdoutBuffer buffer(fd);

    // The reader takes a little and goes, while writers fill the pipe and wait on it.
    std::thread reader([&] {
        char chunk[4096];
        for (size_t taken = 0; taken < 64 * 1024;) {
            const ssize_t got = ::read(first.reader.get(), chunk, sizeof chunk);
            if (got > 0)
                taken += static_cast<size_t>(got);
            else if (got == 0 || errno != EINTR)
                break;
        }
        // Closing the only read end makes further writes to the pipe fail, including those of
        // writers waiting on it.
        first.reader.Reset();
    });
    constexpr int kWriters = 8;
    std::atomic<bool> replaced{false};
    // Every state starts at badbit, so a writer that never records its state fails the last check.
    std::vector<std::ios_base::iostate> states(kWriters, std::ios_base::badbit);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        // i is copied, so each thread keeps its own index while the loop moves on.
        writers.emplace_back([&, i] {
            std::ostream out(&buffer);
            while (!replaced) out << "Thread Incr\xE9mentation bloqu\xE9\n";
            for (int n = 0; n < 1000; ++n) out << "Incr\xE9mentation OK\n" << 'x';
            states[i] = out.rdstate();
        });
    }

    // The descriptor is replaced only after the refusal is recorded; if it were replaced sooner,
    // writes to the new pipe would be legitimate.
    EXPECT_TRUE(WaitUntil([&] { return buffer.bad(); }));
    // From here the number names a pipe that takes everything, yet nothing may reach it.
    Channel second = MakePipe();
    // fd is still the number first.writer owns; closing second.writer leaves fd as the new pipe's
    // only write end.
    Check(::dup3(second.writer.get(), fd, O_CLOEXEC), "dup3");
    second.writer.Reset();
    std::string late;
    // Started before the writers are released, so writes that reach the new pipe could never block
    // on it once it filled.
    std::thread drain([&] { late = ReadAll(second.reader.get()); });
    replaced = true;

    for (std::thread& writer : writers) writer.join();
    reader.join();
    // first.writer closes fd, which now names the second pipe, and that gives drain its
    // end-of-file.
    first.writer.Reset();
    drain.join();
    EXPECT_EQ(late.size(), 0u);
    EXPECT_TRUE(buffer.bad());
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(states[i], std::ios_base::goodbit) << i;
}

// ---------------------------------------------------------------------------------------------
// Partial writes, full descriptors.

class ScopedFileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one; the destructor restores both.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        Check(::getrlimit(RLIMIT_FSIZE, &old_), "getrlimit");
        rlimit now = old_;
        now.rlim_cur = bytes;
        Check(::setrlimit(RLIMIT_FSIZE, &now), "setrlimit");
    }
    ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

TEST(StdoutBufferPartial, TheRestOfARefusedInsertionIsDropped) {
    // Under a file size limit the kernel takes what fits, then refuses with EFBIG.
    ScopedDisposition quiet(SIGXFSZ, SIG_IGN);
    // memfd_create gives an anonymous file in memory. SIGXFSZ, ignored above, is what the kernel
    // sends when a write passes the limit; by default it ends the process, while ignored the write
    // fails with EFBIG.
    Fd file(Check(::memfd_create("log", MFD_CLOEXEC), "memfd_create"));
    crt::StdoutBuffer buffer(file.get());
    std::ostream out(&buffer);
    const std::string text = Numbered(3000);
    {
        ScopedFileSizeLimit limit(1000);
        out << text;
    }
    EXPECT_TRUE(buffer.bad());
    out << "Raffraichissement OK\n";  // the file would take it now
    EXPECT_EQ(out.rdstate(), std::ios_base::goodbit);

    // The writes left the offset at the end of the data, and ReadAll reads from the offset, so it
    // goes back to 0 first.
    Check(static_cast<int>(::lseek(file.get(), 0, SEEK_SET)), "lseek");
    // Exactly the first 1000 bytes: none of the refused rest and none of the later line.
    EXPECT_EQ(ReadAll(file.get()), text.substr(0, 1000));
}

TEST(StdoutBufferPartial, WaitingForRoomEndsWhenTheReaderGoes) {
    Channel pipe = MakePipe();
    // Nothing reads this pipe, so the writer finds it full after one capacity's worth.
    const int capacity = MakeSmallNonBlocking(pipe);
    crt::StdoutBuffer buffer(pipe.writer.get());
    std::ostream out(&buffer);

    std::atomic<pid_t> tid{0};
    std::thread writer([&] {
        tid = ::gettid();
        out << Numbered(4 * static_cast<size_t>(capacity));
    });
    // Part of the text is in the pipe; the writer waits for room that never comes.
    EXPECT_TRUE(WaitUntil([&] { return tid != 0 && WaitingInPoll(tid); }));
    // Closing the only read end is what must end the writer's wait; otherwise join would never
    // return.
    pipe.reader.Reset();
    writer.join();

    EXPECT_TRUE(buffer.bad());
    EXPECT_EQ(out.rdstate(), std::ios_base::goodbit);
}

struct Waiting {
    const char* name;
    bool signals;  // signals interrupt the writer while it waits for room
};
void PrintTo(const Waiting& waiting, std::ostream* out) { *out << waiting.name; }

class NonBlockingPipe : public testing::TestWithParam<Waiting> {};

TEST_P(NonBlockingPipe, ASlowReaderGetsEveryByte) {
    // SIGUSR1 gets a handler, so pthread_kill interrupts the writer rather than ending the
    // process.
    ScopedDisposition wake(SIGUSR1, Wake);
    Channel pipe = MakePipe();
    const int capacity = MakeSmallNonBlocking(pipe);
    // Sixteen pipes' worth of text, so the writer has to wait for room many times.
    const std::string text = Numbered(16 * static_cast<size_t>(capacity));
    crt::StdoutBuffer buffer(pipe.writer.get());

    std::string received;
    std::thread reader([&] {
        // Small reads with a millisecond's sleep after each keep the reader slower than the
        // writer, so the pipe fills.
        char chunk[512];
        for (;;) {
            const ssize_t got = ::read(pipe.reader.get(), chunk, sizeof chunk);
            if (got > 0)
                received.append(chunk, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        tid = ::gettid();
        std::ostream out(&buffer);
        out << text;
        done = true;
    });
    int seen_waiting = 0;
    // Each time the writer is seen blocked in poll it is counted. In the Interrupted case it is
    // also sent SIGUSR1, so its wait ends with EINTR and it must wait again without losing or
    // repeating bytes.
    while (!done) {
        if (tid != 0 && WaitingInPoll(tid)) {
            ++seen_waiting;
            if (GetParam().signals) ::pthread_kill(writer.native_handle(), SIGUSR1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer.join();
    pipe.writer.Reset();
    reader.join();

    EXPECT_GT(seen_waiting, 0) << "the writer never had to wait";
    EXPECT_FALSE(buffer.bad());
    // Size is checked first, then == inside EXPECT_TRUE, so a mismatch does not print two 64 KiB
    // strings.
    ASSERT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text);
}

INSTANTIATE_TEST_SUITE_P(Waits, NonBlockingPipe,
                         testing::Values(Waiting{"Quiet", false}, Waiting{"Interrupted", true}));

// ---------------------------------------------------------------------------------------------
// std::cout.

// Points descriptor 1 at fd for a scope.
class StdoutRedirect {
public:
    // fflush comes first, so text stdio still holds for the old descriptor 1 goes there and not to
    // fd. The saved copy is taken at 3 or above, away from 0, 1 and 2, and saved_ closes it after
    // the destructor puts it back on 1.
    explicit StdoutRedirect(int fd) {
        std::fflush(stdout);
        saved_ = Fd(Check(::fcntl(1, F_DUPFD_CLOEXEC, 3), "fcntl F_DUPFD"));
        Check(::dup2(fd, 1), "dup2");
    }
    ~StdoutRedirect() { ::dup2(saved_.get(), 1); }

private:
    Fd saved_;
};

// Writes to a pipe with no reader must fail with EPIPE rather than end the process; the ReaderGone
// refusal case depends on it.
TEST(StandardOutput, IgnoresSigpipe) {
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// cout's buffer must be the one StandardOutput returns, and it must be a StdoutBuffer.
TEST(StandardOutput, IsUnderStdCoutOverDescriptorOne) {
    EXPECT_EQ(std::cout.rdbuf(), &crt::StandardOutput());
    EXPECT_NE(dynamic_cast<crt::StdoutBuffer*>(std::cout.rdbuf()), nullptr);

    Channel records = MakeRecordChannel();
    {
        StdoutRedirect redirect(records.writer.get());
        // Two insertions give two records: the char, with no newline after it, is expected to
        // reach the descriptor on its own before the redirect ends.
        std::cout << "Affichage bloqu\xE9\n" << 'x';
    }
    records.writer.Reset();

    EXPECT_EQ(ReadRecords(records.reader.get()),
              (std::vector<std::string>{"Affichage bloqu\xE9\n", "x"}));
    EXPECT_FALSE(crt::StandardOutput().bad());
    EXPECT_EQ(std::cout.rdstate(), std::ios_base::goodbit);
}

// Same shape as the shared-buffer case, but through std::cout: each line must reach the socket as
// one whole record.
TEST(StandardOutput, ThreadsSharingStdCoutWriteOneRecordPerLine) {
    const std::vector<std::string> lines = {
        "Thread Incr\xE9mentation bloqu\xE9\n",
        "Incr\xE9mentation OK\n",
        "Thread D\xE9"
        "cr\xE9mentation bloqu\xE9\n",
        "D\xE9"
        "cr\xE9mentation OK\n",
        "Affichage bloqu\xE9\n",
        "Raffraichissement OK\n",
    };
    constexpr int kTimes = 500;
    Channel records = MakeRecordChannel();
    std::vector<std::string> received;
    std::thread reader([&] { received = ReadRecords(records.reader.get()); });
    {
        StdoutRedirect redirect(records.writer.get());
        std::latch start(static_cast<std::ptrdiff_t>(lines.size()));
        std::vector<std::thread> writers;
        for (const std::string& line : lines) {
            writers.emplace_back([&] {
                start.arrive_and_wait();
                for (int n = 0; n < kTimes; ++n) std::cout << line;
            });
        }
        // Joined inside the redirect's scope, so every write goes to the socket before descriptor
        // 1 is put back.
        for (std::thread& writer : writers) writer.join();
    }
    records.writer.Reset();
    reader.join();

    std::vector<int> counts(lines.size());
    int other = 0;
    // A record equal to no line, such as two lines in one write or half of one, counts as other.
    for (const std::string& record : received) {
        size_t which = 0;
        while (which < lines.size() && lines[which] != record) ++which;
        if (which < lines.size())
            ++counts[which];
        else
            ++other;
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(counts, std::vector<int>(lines.size(), kTimes));
    EXPECT_EQ(std::cout.rdstate(), std::ios_base::goodbit);
}

// The environment variable that has this executable play a part instead of running the tests.
constexpr char kRole[] = "QUELLOR_CRT_TESTS_ROLE";

// In a process of its own, since std::cout stays refused for the rest of the process.
[[noreturn]] void WriteToAGoneReader() {
    // Writes the reason to stderr, which RunAs collects, and ends with status 1. _Exit ends at
    // once, running neither static destructors nor atexit handlers.
    const auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::_Exit(1);
    };
    struct sigaction now {};
    // RunAs starts this process with SIGPIPE at its default, so SIGPIPE being ignored here means
    // it was set during the process's start, before main.
    if (::sigaction(SIGPIPE, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) {
        fail("SIGPIPE is not ignored");
    }
    {
        Channel gone = MakePipe();
        StdoutRedirect redirect(gone.writer.get());
        // The read end is closed before the write, so the write meets a pipe with no reader.
        gone.reader.Reset();
        std::cout << "Affichage bloqu\xE9\n";
    }
    // The refusal must still be recorded after descriptor 1 was put back on the original output.
    if (!crt::StandardOutput().bad()) fail("the refusal was not kept");

    Channel fresh = MakePipe();
    {
        StdoutRedirect redirect(fresh.writer.get());
        // Closed so that, once the redirect puts descriptor 1 back, the pipe has no write end left
        // and ReadAll ends.
        fresh.writer.Reset();
        std::cout << "Raffraichissement OK\n" << 'x' << std::flush;
    }
    // Nothing may reach the fresh pipe, not even with the explicit flush.
    if (!ReadAll(fresh.reader.get()).empty()) fail("written after the refusal");
    if (std::cout.rdstate() != std::ios_base::goodbit) fail("std::cout's state changed");
    // _Exit(0), so the child never goes on to run the tests.
    std::_Exit(0);
}

// The part is played during static initialisation, after the run time's own and before main,
// as the program's own statics would write.
[[maybe_unused]] const bool g_played = [] {
    // If the variable is unset or has any other value, nothing happens and the tests run as usual.
    const char* role = std::getenv(kRole);
    if (role != nullptr && std::string_view(role) == "gone-reader") WriteToAGoneReader();
    return false;
}();

struct Ending {
    int status;
    std::string errors;  // what it wrote to stderr
};

// Starts this executable again as `role`, with SIGPIPE at its default as a shell leaves it.
Ending RunAs(const char* role) {
    Channel errors = MakePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A descriptor dup2'd in the child loses close-on-exec, so the child keeps its stderr although
    // the pipe was opened with O_CLOEXEC.
    posix_spawn_file_actions_adddup2(&actions, errors.writer.get(), 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // Ignored signals stay ignored across exec. SETSIGDEF, which takes effect only with the flag
    // below, puts SIGPIPE back to its default in the child.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // The parent's environment plus the role. The pointers are borrowed, so assignment must live
    // until posix_spawn has returned.
    std::string assignment = std::string(kRole) + "=" + role;
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.push_back(*variable);
    }
    environment.push_back(assignment.data());
    environment.push_back(nullptr);
    char name[] = "crt_tests";
    char* arguments[] = {name, nullptr};

    pid_t child = -1;
    // /proc/self/exe is this same executable, whatever the current directory.
    const int spawned = ::posix_spawn(&child, "/proc/self/exe", &actions, &attributes, arguments,
                                      environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::system_error(spawned, std::generic_category(), "posix_spawn");
    // The parent's copy is closed, so ReadAll ends when the child's stderr closes.
    errors.writer.Reset();

    // stderr is read to the end before waiting, so the child can never block on a full pipe while
    // the parent waits for it to exit.
    Ending ending{0, ReadAll(errors.reader.get())};
    while (::waitpid(child, &ending.status, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    return ending;
}

TEST(StandardOutput, AGoneReaderLeavesTheProcessAndStdCoutAlone) {
    const Ending ending = RunAs("gone-reader");
    // A child killed by a signal, such as SIGPIPE, fails here with the signal's name and whatever
    // it wrote.
    ASSERT_FALSE(WIFSIGNALED(ending.status))
        << "killed by " << strsignal(WTERMSIG(ending.status)) << ": " << ending.errors;
    EXPECT_EQ(WEXITSTATUS(ending.status), 0) << ending.errors;
}

}  // namespace
