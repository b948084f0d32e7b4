// The version block, walked as the shell walks it: each node is
//   WORD wLength, WORD wValueLength, WORD wType, key (UTF-16, NUL), pad to 4,
//   value (wValueLength bytes when wType is 0, that many WCHARs when 1), pad to 4, children.
#include <gtest/gtest.h>

#include <winuser.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "resource_bytes.h"

namespace {

using test_support::Bytes;
using test_support::U16;
using test_support::U32;

struct Node {
    std::u16string key;
    unsigned type = 0;
    Bytes value;
    std::vector<Node> children;
};

std::size_t Align4(std::size_t at) { return (at + 3) / 4 * 4; }

// Reads the node at `at`, which must end by `limit`; offsets count from the start of the
// resource, as its padding does. Throws on a node that does not fit.
Node ReadNode(const Bytes& b, std::size_t at, std::size_t limit) {
    Node n;
    const std::size_t end = at + U16(b, at);
    const std::size_t valueLength = U16(b, at + 2);
    n.type = U16(b, at + 4);
    if (end > limit || end < at + 6) throw std::out_of_range("node length");
    std::size_t p = at + 6;
    for (unsigned c; (c = U16(b, p)) != 0; p += 2) n.key.push_back(static_cast<char16_t>(c));
    p = Align4(p + 2);
    const std::size_t valueBytes = n.type == 1 ? 2 * valueLength : valueLength;
    if (p + valueBytes > end) throw std::out_of_range("value length");
    n.value.assign(b.begin() + p, b.begin() + p + valueBytes);
    for (p = Align4(p + valueBytes); p < end; p = Align4(p + U16(b, p))) {
        n.children.push_back(ReadNode(b, p, end));
    }
    return n;
}

// A text value: its WCHARs, which must end in exactly one NUL.
std::u16string Text(const Node& n) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < n.value.size(); i += 2) {
        text.push_back(static_cast<char16_t>(n.value[i] | n.value[i + 1] << 8));
    }
    EXPECT_FALSE(text.empty());
    if (text.empty() || text.back() != 0) return u"(no NUL)";
    text.pop_back();
    EXPECT_EQ(text.find(u'\0'), std::u16string::npos) << "a NUL within the value";
    return text;
}

Node QuellorVersion() {
    const Bytes block = test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_VERSION,
                                                    MAKEINTRESOURCE(VS_VERSION_INFO));
    EXPECT_EQ(U16(block, 0), block.size()) << "the root covers the whole resource";
    return ReadNode(block, 0, block.size());
}

TEST(QuellorVersion, FixedPartHasTheVersionsFlagsAndType) {
    const Node root = QuellorVersion();
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    EXPECT_EQ(root.type, 0u);
    ASSERT_EQ(root.value.size(), 52u);  // VS_FIXEDFILEINFO
    const struct {
        const char* field;
        std::uint32_t expected;
    } fields[] = {
        {"signature", 0xFEEF04BD},
        {"structure version", 0x00010000},
        {"file version, high", 0x00010000},
        {"file version, low", 0x00000001},
        {"product version, high", 0x00010000},
        {"product version, low", 0x00000001},
        {"flags mask", 0x3F},
        {"flags", 0x1},
        {"operating system", 0x4},
        {"file type", 0x1},
        {"file subtype", 0},
        {"date, high", 0},
        {"date, low", 0},
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        EXPECT_EQ(U32(root.value, 4 * i), fields[i].expected) << fields[i].field;
    }
    static_assert(VS_FFI_SIGNATURE == 0xFEEF04BD && VS_FFI_STRUCVERSION == 0x00010000);
    static_assert(VS_FFI_FILEFLAGSMASK == 0x3F && VS_FF_DEBUG == 1 && VOS__WINDOWS32 == 4 &&
                  VFT_APP == 1 && VFT2_UNKNOWN == 0);
}

TEST(QuellorVersion, StringTableHasTheFrenchTextsInOrderAndTheTranslation) {
    const Node root = QuellorVersion();
    ASSERT_EQ(root.children.size(), 2u);
    const Node& strings = root.children[0];
    const Node& vars = root.children[1];
    EXPECT_EQ(strings.key, u"StringFileInfo");
    EXPECT_EQ(vars.key, u"VarFileInfo");

    ASSERT_EQ(strings.children.size(), 1u);
    const Node& table = strings.children[0];
    EXPECT_EQ(table.key, u"040c04e4");
    const struct {
        std::u16string key;
        std::u16string value;
    } expected[] = {
        {u"CompanyName", u"Atelier Quellor"},
        {u"FileDescription", u"Démonstration de verrous et de threads"},
        {u"FileVersion", u"1.0.0.1"},
        {u"InternalName", u"Quellor.exe"},
        {u"LegalCopyright", u"Copyright © 2026 Atelier Quellor. Tous droits réservés."},
        {u"OriginalFilename", u"Quellor.exe"},
        {u"ProductName", u"Quellor, démonstration de verrous"},
        {u"ProductVersion", u"1.0.0.1"},
    };
    ASSERT_EQ(table.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Node& s = table.children[i];
        EXPECT_EQ(s.key, expected[i].key);
        EXPECT_EQ(s.type, 1u) << "text";
        // Accented letters are single UTF-16 units: the script's UTF-8 was read as such.
        EXPECT_EQ(Text(s), expected[i].value);
    }

    ASSERT_EQ(vars.children.size(), 1u);
    const Node& translation = vars.children[0];
    EXPECT_EQ(translation.key, u"Translation");
    EXPECT_EQ(translation.type, 0u);
    ASSERT_EQ(translation.value.size(), 4u);
    EXPECT_EQ(U16(translation.value, 0), 0x040Cu);  // French
    EXPECT_EQ(U16(translation.value, 2), 0x04E4u);  // Windows-1252
}

}  // namespace
