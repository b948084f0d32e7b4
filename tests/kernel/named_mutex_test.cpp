// Named mutexes: one object per name in a process, a name shared with the user's other
// processes, gone with its last holder (a killed one included), and never another user's.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "actor.h"
#include "kernel_testing.h"
#include "winbase.h"

namespace {

// A name of this test process's own, so that test processes running side by side never meet.
std::u16string UniqueName(const char* what) {
    const std::string s = "/quellor/tests/" + std::to_string(getpid()) + "/" + what;
    return std::u16string(s.begin(), s.end());
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The holder process: started with the name, it reports its creation's result and holds the
// mutex until released (its standard input closed) or killed.
class Holder {
public:
    explicit Holder(const std::u16string& name, uid_t asUser = 0) {
        int in[2], out[2];
        // Close-on-exec, so that no other holder keeps this one's input open.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            if (asUser != 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(3);
            const std::string n = Narrow(name);
            execl(NAMED_MUTEX_HOLDER, NAMED_MUTEX_HOLDER, n.c_str(), static_cast<char*>(nullptr));
            _exit(4);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        report_ = fdopen(out[0], "r");
    }
    ~Holder() {
        if (pid_ > 0) Release();
        if (report_) std::fclose(report_);
    }

    void Release() {
        if (input_ >= 0) close(input_);
        input_ = -1;
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        Release();
    }

    // "created <last error>\n" or "failed <last error>\n", once the holder has made its mutex.
    const std::string& Report() {
        char line[64] = {};
        if (report_ && reportText_.empty() && std::fgets(line, sizeof line, report_)) reportText_ = line;
        return reportText_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* report_ = nullptr;
    std::string reportText_;
};

// The user's directory of names, and how many names have a file there now.
std::string NamesDirectory() {
    const std::string runtime = "/run/user/" + std::to_string(geteuid()) + "/quellor-names";
    struct stat st {};
    return stat(runtime.c_str(), &st) == 0 ? runtime : "/tmp/quellor-names-" + std::to_string(geteuid());
}

constexpr char kNew[] = "created 0\n";
constexpr char kExisting[] = "created 183\n";

TEST(NamedMutex, InOneProcessANameIsOneObjectMadeUnownedByALaterCreate) {
    const std::u16string name = UniqueName("one");
    const HANDLE first = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    const HANDLE second = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The same mutex: owned once, by its creator, through either handle.
    EXPECT_EQ(kernel::testing::MutexOwnerId(second), GetCurrentThreadId());
    EXPECT_TRUE(ReleaseMutex(second));
    EXPECT_EQ(kernel::testing::MutexOwnerId(first), 0u);
    EXPECT_FALSE(ReleaseMutex(first));  // the later create gave no second acquisition
    // Another name is another mutex.
    const HANDLE other = CreateMutexW(nullptr, FALSE, UniqueName("other").c_str());
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(other);
    CloseHandle(first);
    CloseHandle(second);
    // Its last handle closed, the name is free again.
    const HANDLE again = CreateMutexW(nullptr, FALSE, name.c_str());
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(again);
}

TEST(NamedMutex, ANameHeldByAnotherProcessOfTheUserExists) {
    const std::u16string name = UniqueName("shared");
    Holder holder(name);
    ASSERT_EQ(holder.Report(), kNew);
    const HANDLE h = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(kernel::testing::MutexOwnerId(h), 0u);  // not the creator: not owned
    // The first holder gone, this process alone keeps the name in existence.
    holder.Release();
    Holder later(name);
    EXPECT_EQ(later.Report(), kExisting);
    later.Release();
    CloseHandle(h);
    Holder last(name);
    EXPECT_EQ(last.Report(), kNew);
}

TEST(NamedMutex, AKilledHolderLeavesNoHolderBehind) {
    const std::u16string name = UniqueName("killed");
    Holder holder(name);
    ASSERT_EQ(holder.Report(), kNew);
    Holder second(name);
    EXPECT_EQ(second.Report(), kExisting);
    second.Kill();
    holder.Kill();
    const HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(h);
    EXPECT_FALSE(kernel::testing::NameHasFile(name));
    // Nor a file: a new name takes away what a killed holder left of its own.
    const std::u16string left = UniqueName("killed-left");
    Holder killed(left);
    ASSERT_EQ(killed.Report(), kNew);
    killed.Kill();
    EXPECT_TRUE(kernel::testing::NameHasFile(left));
    const HANDLE fresh = CreateMutexW(nullptr, FALSE, UniqueName("killed-fresh").c_str());
    EXPECT_FALSE(kernel::testing::NameHasFile(left));
    CloseHandle(fresh);
}

TEST(NamedMutex, CreatorsRacingForANameMakeExactlyOneFirst) {
    const std::u16string name = UniqueName("race");
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<Holder>> holders;  // all started before any is heard
        for (int i = 0; i < 4; ++i) holders.push_back(std::make_unique<Holder>(name));
        int firsts = 0;
        for (auto& h : holders) firsts += h->Report() == kNew ? 1 : 0;
        EXPECT_EQ(firsts, 1) << "round " << round;
    }
}

TEST(NamedMutex, AnotherUserNeitherSeesNorEntersTheUsersNames) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::u16string name = UniqueName("private");
    const HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetLastError(), 0u);
    // Another user's creation of the same name makes a mutex of its own, in its own space.
    constexpr uid_t kNobody = 65534;
    Holder stranger(name, kNobody);
    EXPECT_EQ(stranger.Report(), kNew);
    // ... and this user's space stays closed to everybody else.
    struct stat st {};
    ASSERT_EQ(stat(NamesDirectory().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
    CloseHandle(h);
}

}  // namespace
