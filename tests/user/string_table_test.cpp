// The class library's French string table, and LoadStringW's limits.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>

#include "user_resource_modules.h"

namespace {

// The class library's ids for them (AFX_IDP_PARSE_INT and AFX_IDP_INTERNAL_FAILURE).
constexpr UINT kParseIntId = 0xF110;
constexpr UINT kInternalFailureId = 0xF108;
const std::u16string kParseInt = u"Tapez un nombre entier.";
const std::u16string kInternalFailure = u"Erreur d'application interne.";

TEST(StringLoading, FailsCleanlyForAStringThatIsNotThere) {
    const struct {
        const char* what;
        HINSTANCE module;
        UINT id;
        DWORD error;
    } cases[] = {
        {"0xE000 from the program", GetModuleHandleW(nullptr), 0xE000,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"0xE000 from the class library", user::ClassLibraryModule(), 0xE000,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the slot after 0xF110, in its block", user::ClassLibraryModule(), 0xF111,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the first slot of 0xF108's block", user::ClassLibraryModule(), 0xF100,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the last slot of 0xF110's block", user::ClassLibraryModule(), 0xF11F,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"an id past 16 bits", user::ClassLibraryModule(), 0x1F110, ERROR_RESOURCE_NAME_NOT_FOUND},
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

TEST(StringLoading, CutsToTheBufferAndAlwaysEndsWithANul) {
    const struct {
        int max;
        int copied;
    } cases[] = {{1, 0}, {2, 1}, {10, 9}, {23, 22}, {24, 23}, {25, 23}, {100, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        std::u16string buffer(101, u'x');
        EXPECT_EQ(LoadStringW(user::ClassLibraryModule(), kParseIntId, buffer.data(), c.max),
                  c.copied);
        EXPECT_EQ(buffer.substr(0, c.copied), kParseInt.substr(0, c.copied));
        EXPECT_EQ(buffer[c.copied], u'\0');
        EXPECT_EQ(buffer.find_first_not_of(u'x', c.copied + 1), std::u16string::npos)
            << "nothing written past the NUL";
    }
}

TEST(StringLoading, RefusesANullBufferOrOneWithNoRoom) {
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    for (int max : {0, -1}) {
        SetLastError(0);
        EXPECT_EQ(LoadStringW(user::ClassLibraryModule(), kParseIntId, buffer, max), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(buffer[0], u'x');
    }
    SetLastError(0);
    EXPECT_EQ(LoadStringW(user::ClassLibraryModule(), kParseIntId, nullptr, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
