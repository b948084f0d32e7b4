// The resource modules the program carries: its own and the class library's, what each holds,
// the high-resolution marker, and the class library's French prompts.
#include <gtest/gtest.h>

#include <winuser.h>

#include <string>
#include <vector>

#include "resource.h"
#include "resource_bytes.h"
#include "user_resource_modules.h"

namespace {

using test_support::Bytes;
using test_support::Spelled;
using user::NameOrId;

// MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), the language every resource here must carry.
constexpr WORD kFrench = 0x040C;

// One expected resource: its type, its name, and the size of its data in bytes.
struct Inventory {
    NameOrId type;
    NameOrId name;
    std::size_t size;
};

// Shorthand for a numeric type or name.
NameOrId Id(WORD id) { return NameOrId::Id(id); }

// Everything each module holds, in the compiled order.
const std::vector<Inventory>& ProgramInventory() {
    // Entries are compared index by index with ModuleResources. The numeric types are winuser.h's
    // predefined ones: 5 dialog, 3 icon, 14 group icon, 16 version.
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

// Block = id / 16 + 1, so the two strings loaded below, 0xF108 and 0xF110, sit in blocks 0xF11 and
// 0xF12.
const std::vector<Inventory>& ClassLibraryInventory() {
    // Strings 0xF100..0xF10F are block 0xF11, 0xF110..0xF11F block 0xF12.
    static const std::vector<Inventory> inventory = {
        {Id(6), Id(0xF11), 90},
        {Id(6), Id(0xF12), 78},
    };
    return inventory;
}

TEST(ResourceModules, HoldExactlyTheCompiledResourcesAllInFrench) {
    // Pairs each module handle with its expected inventory, so that one loop checks both modules.
    const struct {
        const char* module;
        HMODULE handle;
        const std::vector<Inventory>& expected;
    } modules[] = {
        {"program", GetModuleHandleW(nullptr), ProgramInventory()},
        {"class library", user::ClassLibraryModule(), ClassLibraryInventory()},
    };
    for (const auto& m : modules) {
        SCOPED_TRACE(m.module);
        const std::vector<user::ResourceEntry>* resources = user::ModuleResources(m.handle);
        // A null list means the handle is not a module with registered resources, and nothing
        // below could be checked.
        ASSERT_NE(resources, nullptr);
        // Equal sizes make the indexing below stay in range.
        ASSERT_EQ(resources->size(), m.expected.size());
        for (std::size_t i = 0; i < m.expected.size(); ++i) {
            SCOPED_TRACE(i);
            const user::ResourceEntry& e = (*resources)[i];
            EXPECT_EQ(e.type, m.expected[i].type);
            EXPECT_EQ(e.name, m.expected[i].name);
            EXPECT_EQ(e.language, kFrench);
            EXPECT_EQ(e.data.size(), m.expected[i].size);

            // The calls reach each one by its French language, and by no other.
            const std::u16string type = Spelled(e.type), name = Spelled(e.name);
            // The handle that is found must lead back to this very entry. LockResource must point
            // into the entry's own bytes, not a copy, and SizeofResource must give the entry's
            // size.
            HRSRC found = FindResourceExW(m.handle, type.c_str(), name.c_str(), kFrench);
            EXPECT_EQ(user::ResourceOf(m.handle, found), &e);
            EXPECT_EQ(LockResource(LoadResource(m.handle, found)), e.data.data());
            EXPECT_EQ(SizeofResource(m.handle, found), e.data.size());
            // The error is cleared first, so the code checked next comes from this lookup alone.
            SetLastError(0);
            // Asking in US English (0x0409) finds nothing; the lookup does not fall back to the
            // French entry.
            EXPECT_EQ(FindResourceExW(m.handle, type.c_str(), name.c_str(), 0x0409), nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
        }
    }
}

TEST(HighResolutionMarker, IsTheFrenchCeuxResourceHoldingOneAsAWord) {
    const Bytes marker =
        test_support::ResourceBytes(GetModuleHandleW(nullptr), u"CEUX", u"HI_RES_AWARE");
    // 0x01, 0x00 is the WORD 1 in little-endian order.
    EXPECT_EQ(marker, (Bytes{0x01, 0x00}));
    // A null module stands for the program's own module, both for FindResourceExW and for
    // ResourceOf.
    const user::ResourceEntry* e =
        user::ResourceOf(nullptr, FindResourceExW(nullptr, u"CEUX", u"HI_RES_AWARE", kFrench));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, NameOrId::Text(u"CEUX"));
    EXPECT_EQ(e->name, NameOrId::Text(u"HI_RES_AWARE"));
    EXPECT_EQ(e->language, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH));
}

TEST(ClassLibraryStrings, LoadFromTheClassLibrarysOwnModule) {
    ASSERT_TRUE(kQuellorClassLibraryResources) << "linked in by the class library, and registered";
    // The class library's ids for them (AFX_IDP_PARSE_INT and AFX_IDP_INTERNAL_FAILURE).
    const struct {
        UINT id;
        std::u16string text;
    } strings[] = {
        {0xF110, u"Tapez un nombre entier."},
        {0xF108, u"Erreur d'application interne."},
    };
    for (const auto& s : strings) {
        SCOPED_TRACE(s.id);
        WCHAR buffer[64];
        // LoadStringW returns the characters copied, without the terminating NUL. "Tapez un nombre
        // entier." gives 23, and both texts fit in 64 WCHARs.
        const int n = LoadStringW(user::ClassLibraryModule(), s.id, buffer, 64);
        EXPECT_EQ(n, static_cast<int>(s.text.size()));
        EXPECT_EQ(std::u16string(buffer), s.text);
        // Not the program's: its module has no string table at all.
        SetLastError(0);
        EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), s.id, buffer, 64), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
        // The failed load still leaves an empty string, so the previous iteration's text does not
        // survive in the buffer.
        EXPECT_EQ(buffer[0], 0);
    }
}

}  // namespace
