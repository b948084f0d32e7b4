// The compiled dialog template, read back through the resource calls and the template parser.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>

#include "resource.h"
#include "resource_bytes.h"
#include "user_resource_formats.h"

namespace {

using test_support::Bytes;

// The styles as the device defines them, so that a wrong constant shows here and not only as a
// mismatched number below.
static_assert((WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT) == 0x90C00040);
static_assert((WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW) == 0x80040000);
static_assert((WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON) == 0x50010000);
static_assert((WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT) ==
              0x50810080);

std::optional<user::DialogTemplate> QuellorDialog() {
    const Bytes bytes = test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_DIALOG,
                                                    MAKEINTRESOURCE(IDD_QUELLOR_DIALOG));
    return user::ParseDialogTemplate(bytes);
}

TEST(QuellorDialogTemplate, HasTheDialogsStyleSizeCaptionAndFont) {
    const auto t = QuellorDialog();
    ASSERT_TRUE(t.has_value());
    const struct {
        const char* field;
        long long actual, expected;
    } fields[] = {
        {"style", t->style, 0x90C00040},
        {"extended style", t->exStyle, 0x80040000},
        {"system menu (none)", t->style & WS_SYSMENU, 0},
        {"x", t->x, 0},
        {"y", t->y, 0},
        {"cx", t->cx, 156},
        {"cy", t->cy, 129},
        {"menu is a number", t->menu.isId, false},
        {"menu length (none)", static_cast<long long>(t->menu.text.size()), 0},
        {"class is a number", t->windowClass.isId, false},
        {"class length (none)", static_cast<long long>(t->windowClass.text.size()), 0},
        {"caption is a number", t->title.isId, false},
        {"has a font", t->hasFont, true},
        {"point size", t->pointSize, 8},
        {"controls", static_cast<long long>(t->items.size()), 3},
    };
    for (const auto& f : fields) EXPECT_EQ(f.actual, f.expected) << f.field;
    EXPECT_EQ(t->title.text, u"Quellor");
    EXPECT_EQ(t->faceName, u"MS Sans Serif");
}

TEST(QuellorDialogTemplate, HasTheTwoButtonsAndTheEditBoxInOrder) {
    const struct {
        WORD id;
        WORD atom;
        std::u16string text;
        short x, y, cx, cy;
        DWORD style;
    } controls[] = {
        {IDC_PLUS, 0x0080, u"++", 24, 26, 42, 22, 0x50010000},
        {IDC_MINUS, 0x0080, u"--", 85, 25, 44, 24, 0x50010000},
        {IDC_COUNTER, 0x0081, u"", 41, 67, 68, 21, 0x50810080},
    };
    const auto t = QuellorDialog();
    ASSERT_TRUE(t.has_value());
    ASSERT_EQ(t->items.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i].id);
        const user::DialogItemTemplate& item = t->items[i];
        EXPECT_EQ(item.id, controls[i].id);
        EXPECT_TRUE(item.windowClass.isId);
        EXPECT_EQ(item.windowClass.id, controls[i].atom);
        EXPECT_FALSE(item.title.isId);
        EXPECT_EQ(item.title.text, controls[i].text);
        EXPECT_EQ(item.x, controls[i].x);
        EXPECT_EQ(item.y, controls[i].y);
        EXPECT_EQ(item.cx, controls[i].cx);
        EXPECT_EQ(item.cy, controls[i].cy);
        EXPECT_EQ(item.style, controls[i].style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_TRUE(item.creationData.empty());
    }
}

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
