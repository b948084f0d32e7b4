// The mutex rules, one script of steps per case, played by two threads.
#include <gtest/gtest.h>

#include <vector>

#include "actor.h"
#include "kernel_testing.h"
#include "winbase.h"

namespace {

enum class Who { Main, Other };
enum class Op { Wait, Release, Close };
enum class Owner { Nobody, Main, Other };

// Sentinel with two jobs: as a Step's error it means "don't check", and Play stores it as the last
// error before each call.
constexpr DWORD kAnyError = 0xDEADBEEF;

struct Step {
    Who who;
    Op op;
    DWORD timeout;  // for Wait
    DWORD result;   // the wait's result, or the BOOL of Release and Close
    // Steps that leave out the error get kAnyError, so only their result is compared.
    DWORD error = kAnyError;
};

struct Case {
    const char* name;
    // Passed as CreateMutex's initial-owner flag, so when true the main thread starts with one
    // acquisition already counted.
    bool ownedByMain;
    std::vector<Step> steps;
    Owner finalOwner;
};

// In the first case main starts owning once, and its two waits raise that to three. Three releases
// bring it to zero, so the fourth fails with ERROR_NOT_OWNER, and Other's timeouts show the mutex
// stayed held in between.
const Case kCases[] = {
    {"owner waits nest and each needs one release",
     true,
     {{Who::Main, Op::Wait, 0, WAIT_OBJECT_0},
      {Who::Main, Op::Wait, INFINITE, WAIT_OBJECT_0},
      {Who::Other, Op::Wait, 0, WAIT_TIMEOUT},
      {Who::Main, Op::Release, 0, TRUE},
      {Who::Main, Op::Release, 0, TRUE},
      {Who::Other, Op::Wait, 0, WAIT_TIMEOUT},
      {Who::Main, Op::Release, 0, TRUE},
      {Who::Main, Op::Release, 0, FALSE, ERROR_NOT_OWNER}},
     Owner::Nobody},
    {"release by a thread that never owned it fails and changes nothing",
     false,
     {{Who::Main, Op::Release, 0, FALSE, ERROR_NOT_OWNER},
      {Who::Main, Op::Wait, 0, WAIT_OBJECT_0},
      {Who::Other, Op::Wait, 0, WAIT_TIMEOUT}},
     Owner::Main},
    {"release by a non-owner leaves the owner's hold",
     false,
     {{Who::Other, Op::Wait, 0, WAIT_OBJECT_0},
      {Who::Main, Op::Release, 0, FALSE, ERROR_NOT_OWNER},
      {Who::Main, Op::Wait, 0, WAIT_TIMEOUT},
      {Who::Main, Op::Wait, 20, WAIT_TIMEOUT},
      {Who::Other, Op::Release, 0, TRUE},
      {Who::Main, Op::Wait, 0, WAIT_OBJECT_0}},
     Owner::Main},
    {"a release after balanced ones fails and changes nothing",
     true,
     {{Who::Main, Op::Release, 0, TRUE},
      {Who::Main, Op::Release, 0, FALSE, ERROR_NOT_OWNER},
      {Who::Other, Op::Wait, 0, WAIT_OBJECT_0},
      {Who::Main, Op::Release, 0, FALSE, ERROR_NOT_OWNER}},
     Owner::Other},
    {"a free mutex goes to the first thread that waits",
     false,
     {{Who::Other, Op::Wait, INFINITE, WAIT_OBJECT_0}, {Who::Main, Op::Wait, 0, WAIT_TIMEOUT}},
     Owner::Other},
    {"a closed handle names nothing",
     true,
     {{Who::Main, Op::Close, 0, TRUE},
      {Who::Main, Op::Wait, 0, WAIT_FAILED, ERROR_INVALID_HANDLE},
      {Who::Main, Op::Wait, INFINITE, WAIT_FAILED, ERROR_INVALID_HANDLE},
      {Who::Main, Op::Release, 0, FALSE, ERROR_INVALID_HANDLE},
      {Who::Other, Op::Wait, INFINITE, WAIT_FAILED, ERROR_INVALID_HANDLE},
      {Who::Main, Op::Close, 0, FALSE, ERROR_INVALID_HANDLE}},
     Owner::Nobody},
};

class MutexRules : public ::testing::TestWithParam<Case> {};

// Runs one step on the calling thread and hands back both the call's result and the last error.
// The last error is per thread, so it must be read here, on the thread that made the call.
DWORD Play(const Step& step, HANDLE h, DWORD& error) {
    SetLastError(kAnyError);
    DWORD result = 0;
    switch (step.op) {
        case Op::Wait: result = WaitForSingleObject(h, step.timeout); break;
        case Op::Release: result = static_cast<DWORD>(ReleaseMutex(h)); break;
        case Op::Close: result = static_cast<DWORD>(CloseHandle(h)); break;
    }
    error = GetLastError();
    return result;
}

TEST_P(MutexRules, PlaysAsScripted) {
    const Case& c = GetParam();
    test_support::Actor other;
    // Later Other steps are compared against this id through the final owner check, so the test
    // relies on each Run using the same thread.
    const DWORD otherId = other.Run([] { return GetCurrentThreadId(); });
    HANDLE h = CreateMutex(nullptr, c.ownedByMain, nullptr);
    ASSERT_NE(h, nullptr);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        DWORD error = 0;
        // Main's steps run inline. Other's steps run through the actor, and Run returns the step's
        // result. Because error is captured by reference, it is written on the other thread before
        // Run returns.
        const DWORD result = step.who == Who::Main
                                 ? Play(step, h, error)
                                 : other.Run([&] { return Play(step, h, error); });
        EXPECT_EQ(result, step.result) << "step " << i;
        if (step.error != kAnyError) {
            EXPECT_EQ(error, step.error) << "step " << i;
        }
    }
    // Nobody maps to 0, the id that MutexOwnerId reports for an unowned mutex, as the create test
    // below checks.
    const DWORD expectedOwner = c.finalOwner == Owner::Main    ? GetCurrentThreadId()
                                : c.finalOwner == Owner::Other ? otherId
                                                               : 0;
    EXPECT_EQ(kernel::testing::MutexOwnerId(h), expectedOwner);
    // Only the owning thread can release, so a mutex the other thread ends up holding is released
    // from there before the handle is closed.
    if (c.finalOwner == Owner::Other) other.Run([h] { ReleaseMutex(h); });
    CloseHandle(h);
}

INSTANTIATE_TEST_SUITE_P(Kernel, MutexRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_'. For example, "a closed handle names
                             // nothing" becomes "a_closed_handle_names_nothing". The cast keeps
                             // isalnum away from negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(MutexCreate, SuccessClearsTheLastErrorAndOwnershipFollowsTheFlag) {
    for (BOOL owned : {FALSE, TRUE}) {
        // A nonzero value set beforehand, so the check after the create shows that success cleared
        // it.
        SetLastError(1234);
        HANDLE h = CreateMutex(nullptr, owned, nullptr);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_EQ(kernel::testing::MutexOwnerId(h), owned ? GetCurrentThreadId() : 0u);
        // A release succeeds exactly when the create gave ownership, so the BOOL returned equals
        // the flag.
        EXPECT_EQ(ReleaseMutex(h), owned);
        CloseHandle(h);
    }
}

TEST(MutexCreate, InjectedFailureGivesNullAndAnError) {
    kernel::testing::FailNextMutexCreate();
    EXPECT_EQ(CreateMutex(nullptr, FALSE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // Only the next create was made to fail, so this one must succeed again.
    HANDLE h = CreateMutex(nullptr, FALSE, nullptr);
    EXPECT_NE(h, nullptr);
    CloseHandle(h);
}

}  // namespace
