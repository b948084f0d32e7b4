// The embedded modules and the calls that find resources in them, over the test modules.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>
#include <vector>

#include "resource_bytes.h"
#include "user_resource_modules.h"
#include "user_tests_res.h"

namespace {

using test_support::Bytes;
using test_support::Spelled;
using user::NameOrId;

// The program's module is the null module's handle and ProgramModule's; the class library is a
// second, different module. Asking for "user_tests" by name must fail with ERROR_MOD_NOT_FOUND.
TEST(ResourceModules, TheProgramIsTheNullModuleAndTheClassLibraryHasItsOwn) {
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program, user::ProgramModule());
    ASSERT_NE(user::ClassLibraryModule(), nullptr);
    EXPECT_NE(user::ClassLibraryModule(), program);

    SetLastError(0);
    EXPECT_EQ(GetModuleHandleW(u"user_tests"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// The counts 28 and 2 pin each module's table, so an added or dropped resource fails here. Every
// entry must be found by its own type, name and language, and an Italian request for the same type
// and name must fail with the language error, since type and name do exist.
TEST(ResourceModules, ReachEachResourceByItsOwnLanguageAndByNoOther) {
    const struct {
        const char* module;
        HMODULE handle;
        std::size_t count;
    } modules[] = {
        {"program", GetModuleHandleW(nullptr), 28},
        {"class library", user::ClassLibraryModule(), 2},
    };
    for (const auto& m : modules) {
        SCOPED_TRACE(m.module);
        const std::vector<user::ResourceEntry>* resources = user::ModuleResources(m.handle);
        ASSERT_NE(resources, nullptr);
        ASSERT_EQ(resources->size(), m.count);
        for (const user::ResourceEntry& e : *resources) {
            // The lookup below takes these spelled forms as its type and name, so each entry must
            // be reachable through them.
            const std::u16string type = Spelled(e.type), name = Spelled(e.name);
            SCOPED_TRACE(std::string(name.begin(), name.end()) + " in language " +
                         std::to_string(e.language));
            HRSRC found = FindResourceExW(m.handle, type.c_str(), name.c_str(), e.language);
            // ResourceOf maps the handle back to the table entry; comparing addresses proves it is
            // this one entry and not merely an equal one.
            EXPECT_EQ(user::ResourceOf(m.handle, found), &e);
            // Pointer equality: the locked resource is the entry's own bytes, not a copy of them.
            EXPECT_EQ(LockResource(LoadResource(m.handle, found)), e.data.data());
            EXPECT_EQ(SizeofResource(m.handle, found), e.data.size());
            // Italian, which no test resource has, not even without its region.
            SetLastError(0);
            EXPECT_EQ(FindResourceExW(m.handle, type.c_str(), name.c_str(), 0x0410), nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
        }
    }
}

// The embedded table must hold the same entries, in the same order and with the same bytes, as a
// fresh parse of the compiled file. Registering those bytes again is accepted and keeps the table,
// while registering the library's bytes as the program's is refused.
TEST(ResourceModules, EmbeddedBytesAreTheCompiledFile) {
    const Bytes file = test_support::ReadFile(TEST_RES_FILE);
    const auto parsed = user::ParseResourceFile(file);
    ASSERT_TRUE(parsed.has_value());
    const std::vector<user::ResourceEntry>& embedded = *user::ModuleResources(nullptr);
    ASSERT_EQ(parsed->size(), embedded.size());
    for (std::size_t i = 0; i < embedded.size(); ++i) {
        EXPECT_TRUE(std::equal((*parsed)[i].data.begin(), (*parsed)[i].data.end(),
                               embedded[i].data.begin(), embedded[i].data.end()))
            << i;
    }
    // The same bytes again, as when a module is linked in twice, are taken as they are;
    // different ones for a module that has its own are not.
    EXPECT_TRUE(
        user::RegisterResourceModule(user::ResourceModuleKind::Program, file.data(), file.size()));
    // The same data address shows that the repeated registration did not rebuild the table from
    // the file's buffer.
    EXPECT_EQ(user::ModuleResources(nullptr)->front().data.data(), embedded.front().data.data());
    const Bytes library = test_support::ReadFile(TEST_LIBRARY_RES_FILE);
    ASSERT_FALSE(library.empty());
    EXPECT_FALSE(user::RegisterResourceModule(user::ResourceModuleKind::Program, library.data(),
                                              library.size()));
    // The unchanged size shows the refused registration left the table as it was.
    EXPECT_EQ(user::ModuleResources(nullptr)->size(), parsed->size());
}

// The test module's resource of that type and name.
const user::ResourceEntry* Entry(const NameOrId& type, const NameOrId& name) {
    // Linear search that returns the first entry of the null module with that type and name, or
    // null when there is none; callers assert on the result.
    for (const user::ResourceEntry& e : *user::ModuleResources(nullptr)) {
        if (e.type == type && e.name == name) return &e;
    }
    return nullptr;
}

// error is only checked when expected is null; a successful lookup is judged by the entry alone.
struct LookupCase {
    const char* what;
    LPCWSTR type;
    LPCWSTR name;
    const user::ResourceEntry* expected;  // null when nothing is to be found
    DWORD error;
};

// Each case goes through both calls, FindResourceW (name before type) and FindResourceExW with
// language 0. "#200" is read as the number 200, while "200" is a name and fails; names match
// regardless of case but only whole. A string block, (0x0110 >> 4) + 1 = 0x12, is a type the
// program lacks, and "#20x", "#65536" (past 16 bits) and a null name are refused as parameters.
TEST(ResourceLookup, TakesNumbersAndNamesWithoutRegardToCase) {
    // Type 5 is RT_DIALOG's number; the data resource has text for both its type and its name.
    const user::ResourceEntry* dialog = Entry(NameOrId::Id(5), NameOrId::Id(IDD_BUTTONS));
    const user::ResourceEntry* data = Entry(NameOrId::Text(u"ESSAI"), NameOrId::Text(u"DONNEES"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(data, nullptr);
    const LookupCase cases[] = {
        {"dialog by number", RT_DIALOG, MAKEINTRESOURCE(IDD_BUTTONS), dialog, 0},
        {"dialog as \"#200\"", RT_DIALOG, u"#200", dialog, 0},
        {"type as \"#5\"", u"#5", MAKEINTRESOURCE(IDD_BUTTONS), dialog, 0},
        {"data by its names", u"ESSAI", u"DONNEES", data, 0},
        {"data in lower case", u"essai", u"donnees", data, 0},
        {"data in mixed case", u"EsSaI", u"Donnees", data, 0},
        {"another dialog", RT_DIALOG, MAKEINTRESOURCE(IDD_TWO_BUTTONS_AND_BOX + 1), nullptr,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the dialog's number as a name", RT_DIALOG, u"200", nullptr,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the start of the data's name", u"ESSAI", u"DONN", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the data's name and more", u"ESSAI", u"DONNEES2", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a type the module lacks", RT_MENU, MAKEINTRESOURCE(IDD_BUTTONS), nullptr,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"strings, which are the other module's", RT_STRING,
         MAKEINTRESOURCE((IDS_LONG >> 4) + 1), nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a number that is not one", RT_DIALOG, u"#20x", nullptr, ERROR_INVALID_PARAMETER},
        {"a number too large", RT_DIALOG, u"#65536", nullptr, ERROR_INVALID_PARAMETER},
        {"no name", RT_DIALOG, nullptr, nullptr, ERROR_INVALID_PARAMETER},
    };
    HMODULE program = GetModuleHandleW(nullptr);
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool ex : {false, true}) {
            SetLastError(0);
            // ex picks the call; note the swapped order of type and name between the two.
            HRSRC found = ex ? FindResourceExW(program, c.type, c.name, 0)
                             : FindResourceW(program, c.name, c.type);
            const user::ResourceEntry* e = user::ResourceOf(program, found);
            if (c.expected == nullptr) {
                EXPECT_EQ(found, nullptr);
                EXPECT_EQ(GetLastError(), c.error);
                continue;
            }
            EXPECT_EQ(e, c.expected);
        }
    }
}

// Each of these resources holds its own language's id as a word.
TEST(ResourceLookup, TakesTheLanguagesInTheDevicesOrderAndExactlyWhenAsked) {
    // With no language asked for, these cases fix the order: neutral 0x0000, then the device's
    // French 0x040C, then any French such as 0x0C0C, then the first entry. With a language asked
    // for, only that one matches or the same primary language without its region (0x100C finds
    // 0x000C), never another region or neutral.
    const struct {
        const char* what;
        WORD name;
        WORD asked;  // 0: any, as FindResourceW takes it
        int found;   // the language found, -1 for none
    } cases[] = {
        {"the first there is, without French", IDR_ENGLISH_AND_GERMAN, 0, 0x0409},
        {"any French before the first", IDR_ENGLISH_AND_CANADIAN, 0, 0x0C0C},
        {"the device's French before any French", IDR_ENGLISH_CANADIAN_AND_FRENCH, 0, 0x040C},
        {"neutral before the device's", IDR_ENGLISH_FRENCH_AND_NEUTRAL, 0, 0x0000},
        {"exactly the one asked for", IDR_ENGLISH_AND_GERMAN, 0x0407, 0x0407},
        {"the same language without its region", IDR_FRENCH_WITHOUT_REGION, 0x100C, 0x000C},
        {"not another region of it", IDR_ENGLISH_AND_CANADIAN, 0x040C, -1},
        {"not neutral", IDR_ENGLISH_FRENCH_AND_NEUTRAL, 0x0407, -1},
    };
    HMODULE program = GetModuleHandleW(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LPCWSTR name = MAKEINTRESOURCE(c.name);
        // With language 0, FindResourceW is also tried and must pick the same resource.
        std::vector<HRSRC> found = {FindResourceExW(program, RT_RCDATA, name, c.asked)};
        if (c.asked == 0) found.push_back(FindResourceW(program, name, RT_RCDATA));
        for (HRSRC h : found) {
            const user::ResourceEntry* e = user::ResourceOf(program, h);
            if (c.found < 0) {
                EXPECT_EQ(e, nullptr);
                continue;
            }
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->language, c.found);
            // The first word of the payload must be the language too, proving the bytes are those
            // of the entry chosen.
            const Bytes data(e->data.begin(), e->data.end());
            EXPECT_EQ(test_support::U16(data, 0), static_cast<unsigned>(c.found));
        }
    }
}

// A null module stands for the program: same handle and same loaded data. Anything not a module, a
// handle used with the wrong module, a null handle, or an address inside the table but off an
// entry is refused, giving null or size 0.
TEST(ResourceLookup, TakesTheNullModuleAsTheProgramsAndRefusesStrangeHandles) {
    HMODULE program = GetModuleHandleW(nullptr);
    HMODULE library = user::ClassLibraryModule();
    HRSRC dialog = FindResourceW(nullptr, MAKEINTRESOURCE(IDD_BUTTONS), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, FindResourceW(program, MAKEINTRESOURCE(IDD_BUTTONS), RT_DIALOG));
    EXPECT_EQ(LoadResource(nullptr, dialog), LoadResource(program, dialog));

    int notAModule = 0;
    SetLastError(0);
    EXPECT_EQ(FindResourceW(&notAModule, MAKEINTRESOURCE(IDD_BUTTONS), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // A handle is good only with the module it came from.
    SetLastError(0);
    EXPECT_EQ(LoadResource(library, dialog), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(library, dialog), 0u);
    EXPECT_EQ(LoadResource(program, nullptr), nullptr);
    // Inside the module's table but not at an entry: refused, not read.
    HRSRC skewed = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(dialog) + 1);
    EXPECT_EQ(LoadResource(program, skewed), nullptr);
    EXPECT_EQ(SizeofResource(program, reinterpret_cast<HRSRC>(&notAModule)), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

}  // namespace
