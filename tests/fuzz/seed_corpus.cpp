// Writes seed inputs for the fuzz targets: the resources of the compiled .res files it is
// given, cut out per target, and a few small hand-made cases of the forms the real resources
// do not use. The seeds go to <out>/<target>/, to be merged into the corpus with -merge=1.
//
//   fuzz_seed_corpus <out> build/release/res/Quellor.res build/release/platform/classlib/classlib.res
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "le_writer.h"
#include "user_resource_formats.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using fuzz_support::LeWriter;

constexpr WORD kIcon = 3, kDialog = 5, kString = 6, kGroupIcon = 14;

void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string NameOf(const user::NameOrId& n) {
    if (n.isId) return std::to_string(n.id);
    return std::string(n.text.begin(), n.text.end());
}

bool FromResourceFile(const fs::path& out, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto entries = user::ParseResourceFile(bytes);
    if (!entries) {
        std::fprintf(stderr, "%s: not a .res file\n", file.c_str());
        return false;
    }
    const std::string stem = file.stem().string();
    Write(out / "resource_file", stem + ".res", bytes);
    for (const user::ResourceEntry& e : *entries) {
        if (!e.type.isId) continue;
        const Bytes data(e.data.begin(), e.data.end());
        const std::string name = stem + "-" + NameOf(e.name);
        switch (e.type.id) {
            case kDialog: Write(out / "dialog_template", name, data); break;
            case kGroupIcon: Write(out / "icon_group", name, data); break;
            case kIcon: Write(out / "icon_image", name, data); break;
            case kString:
                // One seed per string there is: its index first, then the block.
                for (unsigned i = 0; i < 16; ++i) {
                    const auto s = user::StringInBlock(e.data, i);
                    if (!s || s->empty()) continue;
                    Bytes seed{static_cast<unsigned char>(i)};
                    seed.insert(seed.end(), data.begin(), data.end());
                    Write(out / "string_table", name + "-" + std::to_string(i), seed);
                }
                break;
            default: break;
        }
    }
    return true;
}

void ScanIntCases(const fs::path& dir) {
    const std::string cases[] = {
        "0", "12abc", " \t\n\v\f\r-7", "+2147483647", "-2147483648", "2147483648",
        "-2147483649", "000000000000000000002147483647", "99999999999999999999", "", "-", "+-1",
        std::string("12\0" "34", 5),
        std::string("\xFF\xA0\x00" "5", 4),  // a no-break space, not the C locale's
        "\xFF\x15\xFF",           // a full-width five
        "\xFF\x31\x01",           // a unit whose low byte is a digit
    };
    int n = 0;
    for (const std::string& c : cases) Write(dir, "case-" + std::to_string(n++), Text(c));
}

Bytes OpeningEntry() {
    LeWriter w;
    w.U32(0);
    w.U32(32);
    for (int i = 0; i < 2; ++i) w.NameOrId(user::NameOrId::Id(0));
    for (int i = 0; i < 4; ++i) w.U32(0);
    return w.Bytes();
}

void ResourceFileCases(const fs::path& dir) {
    Write(dir, "opening-only", OpeningEntry());
    // A named type and a named resource, three bytes of data and no padding after them.
    LeWriter w;
    w.Append(OpeningEntry());
    w.U32(3);
    w.U32(8 + 8 + 4 + 16);
    w.String(u"ABC");
    w.String(u"x");
    w.U32(0);
    w.U16(0x1030);
    w.U16(0x040C);
    w.U32(0);
    w.U32(0);
    for (int b : {1, 2, 3}) w.U8(b);
    Write(dir, "named", w.Bytes());
}

void DialogTemplateCases(const fs::path& dir) {
    // No font; a menu by number and a class by name; two controls, one with creation data.
    LeWriter w;
    w.U32(0x80C00000);  // WS_POPUP | WS_CAPTION, no DS_SETFONT
    w.U32(0);
    w.U16(2);
    for (int v : {1, 2, 30, 40}) w.U16(v);
    w.NameOrId(user::NameOrId::Id(7));
    w.String(u"Cls");
    w.String(u"T");
    w.AlignTo4();
    w.U32(0x50010000);
    w.U32(0);
    for (int v : {1, 1, 10, 10}) w.U16(v);
    w.U16(1);
    w.NameOrId(user::NameOrId::Id(0x0080));
    w.String(u"ok");
    w.U16(3);
    for (int b : {9, 8, 7}) w.U8(b);
    w.AlignTo4();
    w.U32(0x50000000);
    w.U32(0x200);
    for (int v : {-1, -2, 3, 4}) w.U16(static_cast<std::uint16_t>(v));
    w.U16(0xFFFF);
    w.String(u"Static");
    w.NameOrId(user::NameOrId::Id(5));
    w.U16(0);
    Write(dir, "no-font-two-controls", w.Bytes());
}

void IconGroupCases(const fs::path& dir) {
    LeWriter none;
    for (int v : {0, 1, 0}) none.U16(v);
    Write(dir, "empty", none.Bytes());
    LeWriter two;
    for (int v : {0, 1, 2}) two.U16(v);
    for (int id : {1, 2}) {
        for (int b : {0, 0, 0, 0}) two.U8(b);  // 256 x 256, no colour count
        two.U16(1);
        two.U16(32);
        two.U32(1000);
        two.U16(id);
    }
    Write(dir, "two-256", two.Bytes());
}

// A BITMAPINFOHEADER of `headerSize` bytes, then the palette, the colour rows and the mask.
Bytes Picture(int width, int height, int bits, std::uint32_t used, std::uint32_t headerSize,
              std::size_t paletteEntries, std::uint8_t fill) {
    LeWriter w;
    w.U32(headerSize);
    w.U32(width);
    w.U32(2 * height);
    w.U16(1);
    w.U16(bits);
    for (int i = 0; i < 4; ++i) w.U32(0);
    w.U32(used);
    w.U32(0);
    while (w.Size() < headerSize) w.U8(0);
    for (std::size_t i = 0; i < paletteEntries; ++i) w.U32(0x00102030 * (i + 1));
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    for (std::size_t i = 0; i < stride * height; ++i) w.U8(i % 3 == 0 ? fill : 0);
    for (std::size_t i = 0; i < maskStride * height; ++i) w.U8(i % 2 == 0 ? 0xA5 : 0);
    return w.Bytes();
}

void IconImageCases(const fs::path& dir) {
    Write(dir, "32-bit-alpha", Picture(2, 2, 32, 0, 40, 0, 0x80));
    Write(dir, "32-bit-mask", Picture(3, 2, 32, 0, 40, 0, 0x00));
    Write(dir, "1-bit", Picture(9, 2, 1, 0, 40, 2, 0xC3));
    Write(dir, "4-bit-three-colours", Picture(5, 1, 4, 3, 40, 3, 0x12));
    Write(dir, "24-bit-table-long-header", Picture(3, 3, 24, 2, 44, 2, 0x7F));
}

void StringTableCases(const fs::path& dir) {
    LeWriter w;
    w.U8(15);  // the last string of the block
    for (unsigned i = 0; i < 16; ++i) {
        w.U16(i % 4);
        for (unsigned u = 0; u < i % 4; ++u) w.U16(u'a' + u);
    }
    Write(dir, "sixteen", w.Bytes());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out-dir> <file.res>...\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    bool ok = true;
    for (int i = 2; i < argc; ++i) ok = FromResourceFile(out, argv[i]) && ok;
    ScanIntCases(out / "scan_int");
    ResourceFileCases(out / "resource_file");
    DialogTemplateCases(out / "dialog_template");
    IconGroupCases(out / "icon_group");
    IconImageCases(out / "icon_image");
    StringTableCases(out / "string_table");
    return ok ? 0 : 1;
}
