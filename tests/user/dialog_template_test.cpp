// The dialog template parser.
#include <gtest/gtest.h>

#include <winuser.h>

#include "resource_bytes.h"
#include "user_resource_formats.h"

namespace {

using test_support::Bytes;

// The forms that rc does not write for Quellor: numbered menu and title, a class name, no
// font, creation data, and padding between controls.
TEST(ParseDialogTemplate, ReadsNumbersNamesCreationDataAndAlignedControls) {
    // clang-format off
    const Bytes bytes = {
        0x00, 0x00, 0xC8, 0x80,  // style WS_POPUP | WS_CAPTION | WS_SYSMENU, no DS_SETFONT
        0x01, 0x00, 0x00, 0x00,  // extended style
        0x02, 0x00,              // two controls
        0xF6, 0xFF, 0x05, 0x00, 0x64, 0x00, 0x32, 0x00,  // x -10, y 5, 100 x 50
        0xFF, 0xFF, 0x07, 0x00,                          // menu 7
        0x41, 0x00, 0x00, 0x00,                          // class "A"
        0xFF, 0xFF, 0x09, 0x00,                          // title 9
        0x00, 0x00,                                      // to the first DWORD (32)
        0x01, 0x00, 0x00, 0x50, 0x00, 0x02, 0x00, 0x00,  // style, extended style
        0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,  // 1, 2, 3 x 4
        0x0A, 0x00,                                      // id 10
        0x62, 0x00, 0x00, 0x00,                          // class "b"
        0xFF, 0xFF, 0x0B, 0x00,                          // title 11
        0x03, 0x00, 0xAA, 0xBB, 0xCC,                    // three bytes of creation data
        0x00,                                            // to the next DWORD (64)
        // second control
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0xFF,                                      // id 0xFFFF
        0xFF, 0xFF, 0x82, 0x00,                          // static
        0x00, 0x00,                                      // no title
        0x00, 0x00,                                      // no creation data
    };
    // clang-format on
    const auto t = user::ParseDialogTemplate(bytes);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->style, 0x80C80000u);
    EXPECT_EQ(t->exStyle, 1u);
    EXPECT_EQ(t->x, -10);
    EXPECT_EQ(t->cy, 50);
    EXPECT_EQ(t->menu, user::NameOrId::Id(7));
    EXPECT_EQ(t->windowClass, user::NameOrId::Text(u"A"));
    EXPECT_EQ(t->title, user::NameOrId::Id(9));
    EXPECT_FALSE(t->hasFont);
    ASSERT_EQ(t->items.size(), 2u);
    EXPECT_EQ(t->items[0].style, 0x50000001u);
    EXPECT_EQ(t->items[0].exStyle, 0x200u);
    EXPECT_EQ(t->items[0].cy, 4);
    EXPECT_EQ(t->items[0].id, 10);
    EXPECT_EQ(t->items[0].windowClass, user::NameOrId::Text(u"b"));
    EXPECT_EQ(t->items[0].title, user::NameOrId::Id(11));
    EXPECT_EQ(t->items[0].creationData, (std::vector<unsigned char>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(t->items[1].style, 0x40000000u);
    EXPECT_EQ(t->items[1].id, 0xFFFF);
    EXPECT_EQ(t->items[1].windowClass, user::NameOrId::Id(0x82));
    EXPECT_EQ(t->items[1].title, user::NameOrId::Text(u""));
    EXPECT_TRUE(t->items[1].creationData.empty());
}

}  // namespace
