// The dialog template parser, on the test templates as the resource compiler wrote them and
// on the forms it does not write for them.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>

#include "resource_bytes.h"
#include "user_resource_formats.h"
#include "user_tests_res.h"

namespace {

using test_support::Bytes;
using user::NameOrId;

std::optional<user::DialogTemplate> TestDialog(WORD id) {
    return user::ParseDialogTemplate(
        test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_DIALOG, MAKEINTRESOURCE(id)));
}

TEST(ParseDialogTemplate, ReadsTheTestTemplatesControlsStylesAndFont) {
    const auto t = TestDialog(IDD_BUTTONS);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(t->exStyle, 0u);
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->y, 20);
    EXPECT_EQ(t->cx, 120);
    EXPECT_EQ(t->cy, 100);
    EXPECT_EQ(t->title, NameOrId::Text(u"Essai"));
    EXPECT_TRUE(t->hasFont);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->faceName, u"MS Sans Serif");
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    const struct {
        WORD id;
        WORD atom;
        std::u16string text;
        DWORD style;
    } controls[] = {
        {IDC_ONE, 0x80, u"Un", kChild | WS_TABSTOP | BS_PUSHBUTTON},
        {IDC_NO_TAB, 0x80, u"Sans arr\u00EAt", kChild | BS_PUSHBUTTON},
        {IDC_EDIT, 0x81, u"", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_OFF, 0x80, u"\u00C9teint", kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON},
        {IDOK, 0x80, u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, 0x80, u"Annuler", kChild | WS_TABSTOP | BS_PUSHBUTTON},
    };
    ASSERT_EQ(t->items.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i].id);
        EXPECT_EQ(t->items[i].id, controls[i].id);
        EXPECT_EQ(t->items[i].windowClass, NameOrId::Id(controls[i].atom));
        EXPECT_EQ(t->items[i].title, NameOrId::Text(controls[i].text));
        EXPECT_EQ(t->items[i].style, controls[i].style);
    }

    // A control the script names by its class, with a text of its own.
    const auto edit = TestDialog(IDD_EDIT_FIRST);
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->pointSize, 8);
    ASSERT_EQ(edit->items.size(), 2u);
    EXPECT_EQ(edit->items[0].windowClass, NameOrId::Text(u"Edit"));
    EXPECT_EQ(edit->items[0].title, NameOrId::Text(u"abc"));
    EXPECT_EQ(edit->items[0].style, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    EXPECT_EQ(TestDialog(IDD_LARGE_FONT)->pointSize, 16);
}

// The forms that rc does not write for the test templates: numbered menu and title, a class
// name, no font, creation data, and padding between controls.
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
