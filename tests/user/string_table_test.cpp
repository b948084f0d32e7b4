// LoadStringW over the test library module's string table: its blocks, and its limits.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>

#include "user_resource_modules.h"
#include "user_tests_res.h"

namespace {

// 23 characters; the accented letters are single UTF-16 units when the script's UTF-8 is read
// as such.
const std::u16string kLong = u"Cha\u00EEne d'essai num\u00E9ro 1";

// The class library module, which holds the string table; the program has none, as the first
// failing case shows.
HINSTANCE Library() { return user::ClassLibraryModule(); }

// The return value is the length without the NUL; 64 characters leave room for the whole
// 23-character string.
TEST(StringLoading, FindsEachStringInItsBlock) {
    const struct {
        UINT id;
        std::u16string text;
    } strings[] = {{IDS_SHORT, u"Court."}, {IDS_LONG, kLong}};
    for (const auto& s : strings) {
        SCOPED_TRACE(s.id);
        WCHAR buffer[64];
        EXPECT_EQ(LoadStringW(Library(), s.id, buffer, 64), static_cast<int>(s.text.size()));
        EXPECT_EQ(std::u16string(buffer), s.text);
    }
}

// Every failure returns 0 with its error and writes only a NUL at buffer[0]. 0x0100 is slot 0 of
// IDS_SHORT's block and 0x011F slot 15 of IDS_LONG's, both empty; 0x10000 + IDS_LONG must fail
// rather than wrap to IDS_LONG.
TEST(StringLoading, FailsCleanlyForAStringThatIsNotThere) {
    const struct {
        const char* what;
        HINSTANCE module;
        UINT id;
        DWORD error;
    } cases[] = {
        {"a string of the module without a string table", GetModuleHandleW(nullptr), IDS_LONG,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"0xE000 from the library", Library(), 0xE000, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the slot after IDS_LONG, in its block", Library(), IDS_LONG + 1,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the first slot of IDS_SHORT's block", Library(), IDS_SHORT & ~0xFu,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the last slot of IDS_LONG's block", Library(), IDS_LONG | 0xF,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"an id past 16 bits", Library(), 0x10000 + IDS_LONG, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string buffer(8, u'x');
        SetLastError(0);
        EXPECT_EQ(LoadStringW(c.module, c.id, buffer.data(), 4), 0);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(buffer, std::u16string(u"\0xxxxxxx", 8)) << "emptied, and nothing past it";
    }
}

// max counts the NUL, so copied is min(max - 1, 23): max 10 gives 9 characters and a NUL at [9],
// max 1 gives only the NUL, and 24, 25 and 100 all give the whole 23.
TEST(StringLoading, CutsToTheBufferAndAlwaysEndsWithANul) {
    ASSERT_EQ(kLong.size(), 23u);
    const struct {
        int max;
        int copied;
    } cases[] = {{1, 0}, {2, 1}, {10, 9}, {23, 22}, {24, 23}, {25, 23}, {100, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        std::u16string buffer(101, u'x');
        EXPECT_EQ(LoadStringW(Library(), IDS_LONG, buffer.data(), c.max), c.copied);
        EXPECT_EQ(buffer.substr(0, c.copied), kLong.substr(0, c.copied));
        EXPECT_EQ(buffer[c.copied], u'\0');
        EXPECT_EQ(buffer.find_first_not_of(u'x', c.copied + 1), std::u16string::npos)
            << "nothing written past the NUL";
    }
}

// A max of 0 or -1, or a null buffer, is refused with ERROR_INVALID_PARAMETER, and buffer[0] keeps
// its 'x' because not even a NUL is written.
TEST(StringLoading, RefusesANullBufferOrOneWithNoRoom) {
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    for (int max : {0, -1}) {
        SetLastError(0);
        EXPECT_EQ(LoadStringW(Library(), IDS_LONG, buffer, max), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(buffer[0], u'x');
    }
    SetLastError(0);
    EXPECT_EQ(LoadStringW(Library(), IDS_LONG, nullptr, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
