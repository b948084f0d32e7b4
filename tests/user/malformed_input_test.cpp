// The parsers on broken input: cut short, with lengths that do not fit, with odd sizes. Each
// input is a vector of its own, exactly as long as it is, so the address sanitizer catches a
// read past its end.
#include <gtest/gtest.h>

#include <winuser.h>

#include <set>
#include <vector>

#include "resource_bytes.h"
#include "user_resource_formats.h"
#include "user_tests_res.h"

namespace {

using test_support::Bytes;

// v in n little-endian bytes: Le(0x1030, 2) gives 30 10.
Bytes Le(std::uint32_t v, int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return b;
}

// Joins two byte runs; a is taken by value, so neither operand is changed.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An entry of a .res file with a numbered type and a name, laid out as rc lays it out, with
// room to lie about its sizes.
Bytes Entry(WORD type, const std::u16string& name, const Bytes& data, WORD language = 0x040C,
            std::optional<std::uint32_t> headerSize = {},
            std::optional<std::uint32_t> dataSize = {}) {
    // The type is always written as a number: 0xFFFF, then the id.
    Bytes names = Le(0xFFFF, 2) + Le(type, 2);
    // An empty name is written as the numbered name 0, not as an empty string.
    if (name.empty()) {
        names = names + Le(0xFFFF, 2) + Le(0, 2);
    } else {
        // A name is written as its UTF-16 letters and a NUL.
        for (char16_t c : name) names = names + Le(c, 2);
        names = names + Le(0, 2);
    }
    while ((8 + names.size()) % 4 != 0) names.push_back(0);
    // The fields after the names, 16 bytes: a data version of 0, memory flags 0x1030, the
    // language, a version of 0 and characteristics of 0.
    const Bytes tail = Le(0, 4) + Le(0x1030, 2) + Le(language, 2) + Le(0, 4) + Le(0, 4);
    // With an empty name: 8 + 8 + 16 = 32, the header size in kOpening.
    const std::uint32_t realHeader = static_cast<std::uint32_t>(8 + names.size() + tail.size());
    // A lying size changes only the field; the names, tail and data written after it stay as they
    // are.
    Bytes e = Le(dataSize.value_or(static_cast<std::uint32_t>(data.size())), 4) +
              Le(headerSize.value_or(realHeader), 4) + names + tail + data;
    while (e.size() % 4 != 0) e.push_back(0);
    return e;
}

// The empty entry a .res file starts with: data size 0, header size 32, type 0, name 0, and 16
// zero bytes of the remaining fields.
const Bytes kOpening =
    Le(0, 4) + Le(32, 4) + Le(0xFFFF, 2) + Le(0, 2) + Le(0xFFFF, 2) + Le(0, 2) + Bytes(16, 0);

TEST(ParseResourceFile, ReadsTheOpeningEntryAndANamedResource) {
    // The opening entry is not reported, so a file of only that entry gives an empty list.
    const auto none = user::ParseResourceFile(kOpening);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    // Language 0x0409 in place of the default 0x040C, to show that the field is read.
    const Bytes file = kOpening + Entry(10, u"abc", {1, 2, 3}, 0x0409);
    const auto one = user::ParseResourceFile(file);
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0].type, user::NameOrId::Id(10));
    EXPECT_EQ((*one)[0].name, user::NameOrId::Text(u"abc"));
    EXPECT_EQ((*one)[0].language, 0x0409);
    EXPECT_EQ((*one)[0].memoryFlags, 0x1030);
    // The entry's data is a view into the buffer parsed, as the pointer arithmetic in the next
    // test relies on; it is copied here to be compared.
    EXPECT_EQ(Bytes((*one)[0].data.begin(), (*one)[0].data.end()), (Bytes{1, 2, 3}));
}

TEST(ParseResourceFile, RefusesMalformedFiles) {
    const Bytes good = Entry(10, u"", {1, 2, 3, 4});
    Bytes unterminated = Entry(10, u"ab", {});  // the name's NUL and padding made letters
    // In this entry the size fields take bytes 0-7, the type 8-11 and "ab" 12-15, so bytes 16 and
    // 18 are the NUL and the first byte of padding.
    unterminated[16] = 'c';
    unterminated[18] = 'd';
    // The header sizes lie around the 32 real bytes: 20 cannot hold the fields, 64 runs past the
    // file, and 33 and 34 are not multiples of four. A data size of 5 claims one byte more than
    // the four present.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"the opening entry cut short", Bytes(kOpening.begin(), kOpening.begin() + 7)},
        {"no opening entry", good},
        {"an opening entry holding data", Entry(0, u"", {1, 2, 3, 4})},
        {"a header too short for its fields", kOpening + Entry(10, u"", {}, 0x040C, 20)},
        {"a header past the end", kOpening + Entry(10, u"", {}, 0x040C, 64)},
        {"a header of odd size", kOpening + Entry(10, u"", {1}, 0x040C, 33)},
        {"a header not a multiple of four", kOpening + Entry(10, u"", {1, 2}, 0x040C, 34)},
        {"data past the end", kOpening + Entry(10, u"", {1, 2, 3, 4}, 0x040C, {}, 5)},
        {"data of 4 GiB", kOpening + Entry(10, u"", {1, 2, 3, 4}, 0x040C, {}, 0xFFFFFFFF)},
        {"a name without its NUL", kOpening + unterminated},
        {"three bytes after the last entry", kOpening + good + Bytes{0, 0, 0}},
        {"half a length after the last entry", kOpening + good + Bytes{4, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each case gets its own buffer, copied at exactly its length.
        EXPECT_FALSE(user::ParseResourceFile(Bytes(c.bytes)).has_value()) << c.what;
    }
    // The last entry may end without its padding.
    const Bytes unpadded = kOpening + Entry(10, u"", {1, 2});
    EXPECT_TRUE(user::ParseResourceFile(Bytes(unpadded.begin(), unpadded.end() - 2)));
}

TEST(ParseResourceFile, TakesTheCompiledFileCutOnlyBetweenEntries) {
    const Bytes file = test_support::ReadFile(TEST_RES_FILE);
    const auto full = user::ParseResourceFile(file);
    ASSERT_TRUE(full.has_value());
    ASSERT_FALSE(full->empty());
    // A cut is harmless where an entry's data ends, or in the padding after it.
    std::set<std::size_t> whole = {32};
    for (const user::ResourceEntry& e : *full) {
        const std::size_t end =
            static_cast<std::size_t>(e.data.data() - file.data()) + e.data.size();
        // Every length from where an entry's data ends up to the next multiple of four: data
        // ending at 70 allows 70, 71 and 72.
        for (std::size_t n = end; n <= (end + 3) / 4 * 4; ++n) whole.insert(n);
    }
    std::size_t accepted = 0;
    // The full length is never tried, though the last entry's padded end is in `whole`, hence the
    // + 1 below.
    for (std::size_t n = 0; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + n);
        const bool ok = user::ParseResourceFile(cut).has_value();
        EXPECT_EQ(ok, whole.count(n) == 1) << "cut at " << n;
        accepted += ok;
    }
    EXPECT_EQ(accepted + 1, whole.size());  // every place but the full length
}

Bytes DialogBytes() {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_DIALOG,
                                       MAKEINTRESOURCE(IDD_BUTTONS));
}

TEST(ParseDialogTemplate, RefusesEveryCutOfTheTemplate) {
    const Bytes dialog = DialogBytes();
    ASSERT_TRUE(user::ParseDialogTemplate(dialog).has_value());
    for (std::size_t n = 0; n < dialog.size(); ++n) {
        EXPECT_FALSE(user::ParseDialogTemplate(Bytes(dialog.begin(), dialog.begin() + n)))
            << "cut at " << n;
    }
}

TEST(ParseDialogTemplate, RefusesCountsAndFormsThatDoNotFit) {
    const Bytes dialog = DialogBytes();
    // The size is pinned so that the offsets below and the place of the last word keep their
    // meaning.
    ASSERT_EQ(dialog.size(), 284u);
    // A copy with bytes overwritten from `at` onward; at() throws if a write falls past the end.
    const auto changed = [&dialog](std::size_t at, std::initializer_list<unsigned char> with) {
        Bytes b = dialog;
        for (unsigned char v : with) b.at(at++) = v;
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"seven controls announced, six there", changed(8, {7, 0})},
        {"65535 controls announced", changed(8, {0xFF, 0xFF})},
        {"the extended form", changed(0, {1, 0, 0xFF, 0xFF})},
        // The last control's creation-data size is the template's last word.
        {"creation data past the end", changed(dialog.size() - 2, {1, 0})},
        {"creation data of 64 KiB", changed(dialog.size() - 2, {0xFF, 0xFF})},
        // The caption's NUL made a letter: the caption runs on into the font.
        {"a caption running on",
         [&] {
             Bytes b = dialog;
             // Every all-zero word from offset 22 on becomes an 'x', so no NUL ends the caption
             // anywhere in the template.
             for (std::size_t i = 22; i < b.size(); i += 2) {
                 if (b[i] == 0 && b[i + 1] == 0) b[i] = 'x';
             }
             return b;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(user::ParseDialogTemplate(c.bytes).has_value()) << c.what;
    }
    // Bytes after the last control are not the template's business.
    EXPECT_TRUE(user::ParseDialogTemplate(dialog + Bytes{0}).has_value());
}

Bytes Picture(WORD id) {
    return test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_ICON, MAKEINTRESOURCE(id));
}

TEST(DecodeIconImage, RefusesEveryCutOfAPicture) {
    // Every prefix shorter than the whole picture must be refused, at each of three depths.
    for (WORD id : {1, 2, 3}) {  // 16x16 at 4, 8 and 24 bits
        const Bytes picture = Picture(id);
        ASSERT_TRUE(user::DecodeIconImage(picture).has_value()) << id;
        for (std::size_t n = 0; n < picture.size(); ++n) {
            EXPECT_FALSE(user::DecodeIconImage(Bytes(picture.begin(), picture.begin() + n)))
                << "picture " << id << " cut at " << n;
        }
    }
}

TEST(DecodeIconImage, RefusesHeadersThatDoNotDescribeAnIconPicture) {
    const Bytes picture = Picture(1);  // 16x16, 4 bits
    // A copy with value written little-endian in n bytes at offset `at`: 0 is the header size, 4
    // the width, 8 the height, 12 the planes, 14 the depth, 16 the compression and 32 the colours
    // used.
    const auto changed = [&picture](std::size_t at, std::uint32_t value, int n) {
        Bytes b = picture;
        for (unsigned char v : Le(value, n)) b.at(at++) = v;
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an old core header", changed(0, 12, 4)},
        {"a header longer than the picture", changed(0, 0x10000, 4)},
        {"no width", changed(4, 0, 4)},
        {"a width past 256", changed(4, 257, 4)},
        {"a negative height", changed(8, static_cast<std::uint32_t>(-32), 4)},
        {"an odd height", changed(8, 31, 4)},
        {"a height for more rows than there are", changed(8, 64, 4)},
        {"two planes", changed(12, 2, 2)},
        {"16 bits", changed(14, 16, 2)},
        {"0 bits", changed(14, 0, 2)},
        {"run-length compression", changed(16, 2, 4)},
        {"seventeen colours for four bits", changed(32, 17, 4)},
        {"the PNG form", changed(0, 0x474E5089, 4)},
        // With two colours in the palette the first pixels (index 0xF) fall outside it.
        {"pixels past a short palette",
         [&] {
             // With two colours used, the palette takes 8 bytes, so under that reading the pixels
             // start at 40 + 8; 0xFF puts index 15 in the first two.
             Bytes b = changed(32, 2, 4);
             b[40 + 8] = 0xFF;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(user::DecodeIconImage(c.bytes).has_value()) << c.what;
    }
}

TEST(ParseIconGroup, RefusesGroupsThatAreNotWhole) {
    const Bytes group = test_support::ResourceBytes(GetModuleHandleW(nullptr), RT_GROUP_ICON,
                                                    MAKEINTRESOURCE(IDI_SQUARES));
    ASSERT_TRUE(user::ParseIconGroup(group).has_value());
    for (std::size_t n = 0; n < group.size(); ++n) {
        EXPECT_FALSE(user::ParseIconGroup(Bytes(group.begin(), group.begin() + n)))
            << "cut at " << n;
    }
    Bytes reserved = group, cursors = group, eight = group;
    // The group begins with a reserved word, then a type word at offset 2 (2 marks cursors), then
    // a count word at offset 4.
    reserved[0] = 1;
    cursors[2] = 2;
    // Confirms that the count read at offset 4 is 7, so 8 claims exactly one picture more than are
    // present.
    ASSERT_EQ(eight[4], 7);
    eight[4] = 8;
    EXPECT_FALSE(user::ParseIconGroup(reserved)) << "reserved word set";
    EXPECT_FALSE(user::ParseIconGroup(cursors)) << "a cursor group";
    EXPECT_FALSE(user::ParseIconGroup(eight)) << "eight pictures announced, seven there";
}

}  // namespace
