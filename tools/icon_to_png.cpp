// icon_to_png <resources.res> <icon group id> <side> <output.png>
//
// Writes one picture of an icon group in a compiled resource file as a PNG, for desktops that
// take their icons as PNG files: of the group's pictures that are side x side, the deepest,
// with its AND mask as the alpha channel. It reads the compiled resources rather than the .ico
// file, so the desktop shows the pictures the program itself carries, decoded as it decodes them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "png_writer.h"
#include "user_resource_formats.h"

namespace {

// The resource types' numbers: RT_ICON and RT_GROUP_ICON.
constexpr WORD kIconType = 3;
constexpr WORD kIconGroupType = 14;

int Fail(const std::string& message) {
    std::fprintf(stderr, "icon_to_png: %s\n", message.c_str());
    return 1;
}

const user::ResourceEntry* Find(const std::vector<user::ResourceEntry>& entries, WORD type, WORD id,
                                std::optional<WORD> language = std::nullopt) {
    for (const user::ResourceEntry& e : entries) {
        if (e.type == user::NameOrId::Id(type) && e.name == user::NameOrId::Id(id) &&
            (!language || e.language == *language)) {
            return &e;
        }
    }
    return nullptr;
}

int Side(BYTE stored) { return stored == 0 ? 256 : stored; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: icon_to_png <resources.res> <icon group id> <side> <output.png>\n");
        return 2;
    }
    const std::string resPath = argv[1], output = argv[4];
    const long groupId = std::strtol(argv[2], nullptr, 10);
    const int side = std::atoi(argv[3]);
    if (groupId <= 0 || groupId > 0xFFFF || side <= 0 || side > 256) {
        return Fail("bad group id or side");
    }

    std::ifstream in(resPath, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    const auto entries = user::ParseResourceFile(bytes);
    if (!entries) return Fail(resPath + " is not a compiled resource file");
    const user::ResourceEntry* group = Find(*entries, kIconGroupType, static_cast<WORD>(groupId));
    if (group == nullptr)
        return Fail("no icon group " + std::to_string(groupId) + " in " + resPath);
    const auto pictures = user::ParseIconGroup(group->data);
    if (!pictures) return Fail("icon group " + std::to_string(groupId) + " is malformed");

    // The depth is taken from each picture's own header, which is what decoding goes by.
    std::optional<user::IconImage> best;
    for (const user::IconGroupEntry& p : *pictures) {
        if (Side(p.width) != side || Side(p.height) != side) continue;
        const user::ResourceEntry* icon = Find(*entries, kIconType, p.id, group->language);
        if (icon == nullptr) return Fail("icon picture " + std::to_string(p.id) + " is missing");
        auto image = user::DecodeIconImage(icon->data);
        if (!image || image->width != side || image->height != side) {
            return Fail("icon picture " + std::to_string(p.id) + " does not decode as " +
                        std::to_string(side) + "x" + std::to_string(side));
        }
        if (!best || image->bitCount > best->bitCount) best = std::move(image);
    }
    if (!best) return Fail("no " + std::to_string(side) + "x" + std::to_string(side) + " picture");

    const auto file = png::Encode(best->width, best->height, best->argb, png::Channels::Rgba);
    if (file.empty() || !png::WriteFile(output, file)) return Fail("cannot write " + output);
    return 0;
}
