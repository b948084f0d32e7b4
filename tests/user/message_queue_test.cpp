// The thread's queue: posted messages in the order they were posted, whoever posted them, and
// the filters that take some of them and leave the rest in order.
#include <thread>
#include <vector>

#include "window_test.h"

namespace {

using test_support::kPosted;
using test_support::message;
using test_support::OkSequence;
using test_support::Role;
namespace message_log = test_support::message_log;

using Queue = test_support::ButtonsDialogTest;

// Where one post goes: control 0 is the dialog, -1 is a null window, which makes it a message for
// the thread rather than for any window, logged under Role::None as the tables below expect.
struct Post {
    int control;  // 0: the dialog, -1: the thread
    UINT msg;
    WPARAM wParam;
};

// Six posts that mix the dialog, the thread, the edit box and IDC_ONE with two message numbers, so
// each filter in the second test splits them into a taken part and a left part; wParam 1 to 6
// numbers the posts, so any reordering shows in the log.
constexpr Post kPosts[] = {
    {0, kPosted, 1},        {-1, kPosted, 2},      {IDC_EDIT, kPosted + 1, 3},
    {IDC_ONE, kPosted, 4},  {-1, kPosted + 1, 5},  {0, kPosted + 1, 6},
};

// Every post goes in before anything is taken, so the log can only match if the queue hands them
// back in posting order, whichever window or thread each was for.
TEST_F(Queue, GivesPostedMessagesInTheOrderTheyWerePosted) {
    for (const Post& p : kPosts) {
        // The same mapping as Post's comment: -1 gives nullptr (the thread), 0 the dialog,
        // anything else that control of the dialog.
        const HWND to = p.control < 0 ? nullptr : p.control == 0 ? dlg_ : Item(p.control);
        ASSERT_TRUE(PostMessageW(to, p.msg, p.wParam, 0));
    }
    TakeAll();
    const message expected[] = {
        {Role::Dialog, kPosted, 1}, {Role::None, kPosted, 2},   {Role::Edit, kPosted + 1, 3},
        {Role::One, kPosted, 4},    {Role::None, kPosted + 1, 5}, {Role::Dialog, kPosted + 1, 6},
    };
    EXPECT_TRUE(OkSequence(expected, "all of them"));
}

// Each case posts all six afresh, takes what its filter matches, then takes the rest unfiltered.
// The dialog filter also takes its children's posts (Edit 3, One 4) but leaves the thread's 2 and
// 5; the range kPosted+1..kPosted+1 takes 3, 5 and 6 whatever their window, the thread's included.
TEST_F(Queue, AFilterTakesItsMessagesInOrderAndLeavesTheRestInOrder) {
    struct Case {
        const char* what;
        // -1 is not used for the thread here: a null filter, window 0, already means "any window
        // and the thread".
        int window;  // 0: no window filter, else a control id, or -2 for the dialog
        UINT first, last;
        std::vector<message> taken, left;
    };
    const Case cases[] = {
        {"the dialog and its controls", -2, 0, 0,
         {{Role::Dialog, kPosted, 1}, {Role::Edit, kPosted + 1, 3}, {Role::One, kPosted, 4},
          {Role::Dialog, kPosted + 1, 6}},
         {{Role::None, kPosted, 2}, {Role::None, kPosted + 1, 5}}},
        {"one control", IDC_EDIT, 0, 0,
         {{Role::Edit, kPosted + 1, 3}},
         {{Role::Dialog, kPosted, 1}, {Role::None, kPosted, 2}, {Role::One, kPosted, 4},
          {Role::None, kPosted + 1, 5}, {Role::Dialog, kPosted + 1, 6}}},
        {"a range of messages", 0, kPosted + 1, kPosted + 1,
         {{Role::Edit, kPosted + 1, 3}, {Role::None, kPosted + 1, 5}, {Role::Dialog, kPosted + 1, 6}},
         {{Role::Dialog, kPosted, 1}, {Role::None, kPosted, 2}, {Role::One, kPosted, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Post& p : kPosts) {
            PostMessageW(p.control < 0 ? nullptr : p.control == 0 ? dlg_ : Item(p.control), p.msg,
                         p.wParam, 0);
        }
        // first and last both 0 set no message range, so only the window filter applies in the
        // first two cases.
        const HWND filter = c.window == 0 ? nullptr : c.window == -2 ? dlg_ : Item(c.window);
        // Looking without taking shows the first and leaves it.
        MSG first{};
        // PM_NOREMOVE must show the filter's first match yet leave it queued, so the taking below
        // sees it again.
        ASSERT_TRUE(PeekMessageW(&first, filter, c.first, c.last, PM_NOREMOVE));
        message_log::Taken(first);
        TakeAll(filter, c.first, c.last);
        // The peeked message is logged twice, once looked at and once taken: for "one control" the
        // expected log is {Edit 3, Edit 3}.
        std::vector<message> looked = {c.taken.front()};
        looked.insert(looked.end(), c.taken.begin(), c.taken.end());
        EXPECT_TRUE(OkSequence(looked, std::string(c.what) + ", taken"));
        // The unfiltered take gets what the filtered one skipped, and c.left demands posting order
        // for it, e.g. 1, 2, 4 for the range case.
        TakeAll();
        EXPECT_TRUE(OkSequence(c.left, std::string(c.what) + ", left"));
    }
}

// 200 posts race the reading loop; each GetMessageW waits until the next one arrives, so the wait
// must end on a post from another thread and the wParams must come 0 to 199 in order.
TEST_F(Queue, MessagesPostedFromAnotherThreadComeInTheirOrderAndEndTheWait) {
    constexpr int kCount = 200;
    const HWND target = Item(IDC_EDIT);
    std::thread poster([target] {
        for (int i = 0; i < kCount; ++i) PostMessageW(target, kPosted, static_cast<WPARAM>(i), 0);
    });
    std::vector<message> expected;
    for (int i = 0; i < kCount; ++i) {
        MSG msg{};
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));  // waits for each as it comes
        message_log::Taken(msg);
        expected.push_back({Role::Edit, kPosted, static_cast<WPARAM>(i)});
    }
    poster.join();
    EXPECT_TRUE(OkSequence(expected, "posted by another thread"));
    MSG msg;
    // With the poster joined and all 200 taken, nothing else may be queued, neither a duplicate
    // nor a stray.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Returning FALSE, even to WM_INITDIALOG, asks the dialog manager to set no focus and handles
// nothing else.
INT_PTR CALLBACK GivesNoFocus(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The dialog belongs to a fresh thread that has never read its queue; a third thread posts to it,
// and that first GetMessageW must return the post. Results are checked only after join, on the
// test's own thread.
TEST_F(Queue, AWindowsThreadCanBePostedToBeforeItEverLookedAtItsQueue) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const LPCVOID bytes =
        LockResource(LoadResource(module, FindResourceW(module, MAKEINTRESOURCE(IDD_BUTTONS), RT_DIALOG)));
    ASSERT_NE(bytes, nullptr);
    HWND made = nullptr;
    BOOL posted = FALSE;
    MSG got{};
    std::thread owner([&] {
        // Created on the owner thread, so the post lands in that thread's queue, not in the test
        // thread's.
        made = CreateDialogIndirectParamW(module, bytes, nullptr, &GivesNoFocus, 0);
        std::thread poster([&] { posted = PostMessageW(made, kPosted, 7, 0); });
        poster.join();
        // Only read when the post worked, since otherwise GetMessageW would wait with nothing to
        // wake it.
        if (posted) GetMessageW(&got, nullptr, 0, 0);
        DestroyWindow(made);
    });
    owner.join();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(posted);
    // got starts zeroed, so if nothing was taken message 0 fails this comparison.
    EXPECT_EQ(got.message, static_cast<UINT>(kPosted));
    EXPECT_EQ(got.wParam, 7u);
}

// Destroying the dialog also destroys IDC_ONE, leaving a stale handle; SetLastError(0) before each
// call ties the error to that call, and the final peek shows neither refused call queued anything.
TEST_F(Queue, RefusesAWindowThatIsGone) {
    const HWND one = Item(IDC_ONE);
    DestroyWindow(dlg_);
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(one, kPosted, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_EQ(SetTimer(one, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
