// The program's compiled dialog template, read back through the resource calls and the parser.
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
// The extended style and the two control styles get the same check, so the numbers 0x80040000,
// 0x50010000 and 0x50810080 in the tables below each rest on a known set of flags.
static_assert((WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW) == 0x80040000);
static_assert((WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON) == 0x50010000);
static_assert((WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT) ==
              0x50810080);

// Reads the RT_DIALOG resource IDD_QUELLOR_DIALOG from the running executable's own module
// (GetModuleHandleW(nullptr)) and parses it; the optional is empty when the parser rejects the
// bytes, so each test asserts has_value before it reads any field.
std::optional<user::DialogTemplate> QuellorDialog() {
    const Bytes bytes = test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_DIALOG,
                                                    MAKEINTRESOURCE(IDD_QUELLOR_DIALOG));
    return user::ParseDialogTemplate(bytes);
}

TEST(QuellorDialogTemplate, HasTheDialogsStyleSizeCaptionAndFont) {
    const auto t = QuellorDialog();
    ASSERT_TRUE(t.has_value());
    // Every numeric field is widened to long long so that bools, shorts, DWORDs and sizes can
    // share one table and one loop; the field name goes with each row so a failure says which
    // field differs.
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
    // EXPECT rather than ASSERT, so every wrong field in the table is reported and not just the
    // first.
    for (const auto& f : fields) EXPECT_EQ(f.actual, f.expected) << f.field;
    // The caption and face name are UTF-16 strings, so they are compared outside the numeric
    // table.
    EXPECT_EQ(t->title.text, u"Quellor");
    EXPECT_EQ(t->faceName, u"MS Sans Serif");
}

TEST(QuellorDialogTemplate, HasTheTwoButtonsAndTheEditBoxInOrder) {
    // The rows follow the template's item order; 0x0080 and 0x0081 are the predefined button and
    // edit class atoms.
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
    // ASSERT here keeps the loop's items[i] inside the parsed vector if the count is wrong.
    ASSERT_EQ(t->items.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        // Tags every failure in this pass with the control id, so a mismatch names its control.
        SCOPED_TRACE(controls[i].id);
        const user::DialogItemTemplate& item = t->items[i];
        EXPECT_EQ(item.id, controls[i].id);
        // The class is stored as an ordinal atom, not as a class name string.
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
        // No item carries creation data bytes after its title.
        EXPECT_TRUE(item.creationData.empty());
    }
}

}  // namespace
