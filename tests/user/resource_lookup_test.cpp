// The embedded modules and the calls that find resources in them.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>
#include <vector>

#include "resource.h"
#include "resource_bytes.h"
#include "user_resource_modules.h"

namespace {

using test_support::Bytes;
using user::NameOrId;

constexpr WORD kFrench = 0x040C;

struct Inventory {
    NameOrId type;
    NameOrId name;
    std::size_t size;
};

NameOrId Id(WORD id) { return NameOrId::Id(id); }

// Everything each module holds, in the compiled order.
const std::vector<Inventory>& ProgramInventory() {
    static const std::vector<Inventory> inventory = {
        {Id(5), Id(IDD_QUELLOR_DIALOG), 158},
        {Id(3), Id(1), 1640},
        {Id(3), Id(2), 744},
        {Id(3), Id(3), 296},
        {Id(3), Id(4), 3752},
        {Id(3), Id(5), 2216},
        {Id(3), Id(6), 1384},
        {Id(3), Id(7), 7336},
        {Id(3), Id(8), 3240},
        {Id(3), Id(9), 872},
        {Id(14), Id(IDR_MAINFRAME), 132},
        {Id(16), Id(1), 872},
        {NameOrId::Text(u"CEUX"), NameOrId::Text(u"HI_RES_AWARE"), 2},
    };
    return inventory;
}

TEST(ResourceModules, TheProgramIsTheNullModuleAndTheClassLibraryHasItsOwn) {
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program, user::ProgramModule());
    ASSERT_NE(user::ClassLibraryModule(), nullptr);
    EXPECT_NE(user::ClassLibraryModule(), program);

    SetLastError(0);
    EXPECT_EQ(GetModuleHandleW(u"Quellor.exe"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ResourceModules, EmbeddedBytesAreTheCompiledFile) {
    const Bytes file = test_support::ReadFile(PROGRAM_RES_FILE);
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
    EXPECT_EQ(user::ModuleResources(nullptr)->front().data.data(), embedded.front().data.data());
    const Bytes classLibrary = test_support::ReadFile(CLASSLIB_RES_FILE);
    EXPECT_FALSE(user::RegisterResourceModule(user::ResourceModuleKind::Program,
                                              classLibrary.data(), classLibrary.size()));
    EXPECT_EQ(user::ModuleResources(nullptr)->size(), ProgramInventory().size());
}

struct LookupCase {
    const char* what;
    LPCWSTR type;
    LPCWSTR name;
    const Inventory* expected;  // null when nothing is to be found
    DWORD error;
};

TEST(ResourceLookup, TakesNumbersAndNamesWithoutRegardToCase) {
    const Inventory& dialog = ProgramInventory().front();
    const Inventory& marker = ProgramInventory().back();
    const LookupCase cases[] = {
        {"dialog by number", RT_DIALOG, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), &dialog, 0},
        {"dialog as \"#102\"", RT_DIALOG, u"#102", &dialog, 0},
        {"type as \"#5\"", u"#5", MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), &dialog, 0},
        {"marker by its names", u"CEUX", u"HI_RES_AWARE", &marker, 0},
        {"marker in lower case", u"ceux", u"hi_res_aware", &marker, 0},
        {"marker in mixed case", u"CeuX", u"Hi_Res_Aware", &marker, 0},
        {"another dialog", RT_DIALOG, MAKEINTRESOURCE(103), nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the dialog's number as a name", RT_DIALOG, u"102", nullptr,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the start of the marker's name", u"CEUX", u"HI_RES", nullptr,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the marker's name and more", u"CEUX", u"HI_RES_AWARE2", nullptr,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a type the program lacks", RT_MENU, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), nullptr,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"strings, which are the class library's", RT_STRING, MAKEINTRESOURCE(0xF12), nullptr,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a number that is not one", RT_DIALOG, u"#10x", nullptr, ERROR_INVALID_PARAMETER},
        {"a number too large", RT_DIALOG, u"#65536", nullptr, ERROR_INVALID_PARAMETER},
        {"no name", RT_DIALOG, nullptr, nullptr, ERROR_INVALID_PARAMETER},
    };
    HMODULE program = GetModuleHandleW(nullptr);
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool ex : {false, true}) {
            SetLastError(0);
            HRSRC found = ex ? FindResourceExW(program, c.type, c.name, 0)
                             : FindResourceW(program, c.name, c.type);
            const user::ResourceEntry* e = user::ResourceOf(program, found);
            if (c.expected == nullptr) {
                EXPECT_EQ(found, nullptr);
                EXPECT_EQ(GetLastError(), c.error);
                continue;
            }
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->type, c.expected->type);
            EXPECT_EQ(e->name, c.expected->name);
        }
    }
}

TEST(ResourceLookup, TakesTheNullModuleAsTheProgramsAndRefusesStrangeHandles) {
    HMODULE program = GetModuleHandleW(nullptr);
    HMODULE classLibrary = user::ClassLibraryModule();
    HRSRC dialog = FindResourceW(nullptr, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, FindResourceW(program, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), RT_DIALOG));
    EXPECT_EQ(LoadResource(nullptr, dialog), LoadResource(program, dialog));

    int notAModule = 0;
    SetLastError(0);
    EXPECT_EQ(FindResourceW(&notAModule, MAKEINTRESOURCE(IDD_QUELLOR_DIALOG), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // A handle is good only with the module it came from.
    SetLastError(0);
    EXPECT_EQ(LoadResource(classLibrary, dialog), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(classLibrary, dialog), 0u);
    EXPECT_EQ(LoadResource(program, nullptr), nullptr);
    // Inside the module's table but not at an entry: refused, not read.
    HRSRC skewed = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(dialog) + 1);
    EXPECT_EQ(LoadResource(program, skewed), nullptr);
    EXPECT_EQ(SizeofResource(program, reinterpret_cast<HRSRC>(&notAModule)), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

}  // namespace
