// GetKeyState answers for Shift and Control as the keys taken from the queue left them: a key
// still queued has not happened yet for the thread.
#include <gtest/gtest.h>

#include "winuser.h"

namespace {

TEST(GetKeyState, FollowsShiftAndControlAsTheyAreTaken) {
    for (int vk : {VK_SHIFT, VK_CONTROL}) {
        SCOPED_TRACE(vk);
        const int other = vk == VK_SHIFT ? VK_CONTROL : VK_SHIFT;
        ASSERT_TRUE(PostMessageW(nullptr, WM_KEYDOWN, static_cast<WPARAM>(vk), 0));
        EXPECT_GE(GetKeyState(vk), 0) << "still queued";
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_GE(GetKeyState(vk), 0) << "looked at, not taken";
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_LT(GetKeyState(vk), 0) << "down";
        EXPECT_GE(GetKeyState(other), 0) << "the other modifier is not";
        ASSERT_TRUE(PostMessageW(nullptr, WM_KEYUP, static_cast<WPARAM>(vk), 0));
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_GE(GetKeyState(vk), 0) << "up again";
    }
}

}  // namespace
