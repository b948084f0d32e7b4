// LoadIconW: an icon group, one of its pictures, decoded once and shared.
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "user_driver.h"
#include "user_icons.h"
#include "user_resource_modules.h"

struct HICON__ {
    user::IconImage image;
};

namespace user {

namespace {

// Shared icons, by the group they came from: made on first load, kept until the process ends.
struct IconCache {
    std::mutex lock;
    std::map<const ResourceEntry*, std::unique_ptr<HICON__>> icons;
};

IconCache& TheIconCache() {
    static IconCache* cache = new IconCache;  // never destroyed, as the resource registry
    return *cache;
}

int Side(BYTE stored) { return stored == 0 ? 256 : stored; }

int Depth(const IconGroupEntry& e) {
    if (e.bitCount != 0) return e.bitCount;
    int bits = 0;  // some writers leave the depth out and give only the colour count
    while (bits < 8 && (1 << bits) < e.colorCount) ++bits;
    return bits;
}

// The picture nearest to 32x32, and among those the deepest.
const IconGroupEntry* Choose(const std::vector<IconGroupEntry>& entries) {
    const IconGroupEntry* best = nullptr;
    for (const IconGroupEntry& e : entries) {
        if (best == nullptr) {
            best = &e;
            continue;
        }
        const int d = std::abs(Side(e.width) - 32) + std::abs(Side(e.height) - 32);
        const int bestD = std::abs(Side(best->width) - 32) + std::abs(Side(best->height) - 32);
        if (d < bestD || (d == bestD && Depth(e) > Depth(*best))) best = &e;
    }
    return best;
}

}  // namespace

const IconImage* IconImageOf(HICON hIcon) {
    if (hIcon == nullptr) return nullptr;
    IconCache& cache = TheIconCache();
    std::lock_guard<std::mutex> hold(cache.lock);
    for (const auto& [group, icon] : cache.icons) {
        if (icon.get() == hIcon) return &icon->image;
    }
    return nullptr;
}

bool IconPictureOf(HICON icon, IconPicture& out) {
    const IconImage* image = IconImageOf(icon);
    if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
    out = IconPicture{image->width, image->height, image->argb.data()};
    return true;
}

}  // namespace user

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    // A null instance asks for the system's stock icons, of which this platform has none.
    if (hInstance == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HRSRC found = FindResourceW(hInstance, lpIconName, RT_GROUP_ICON);
    const user::ResourceEntry* group = user::ResourceOf(hInstance, found);
    if (group == nullptr) return nullptr;

    user::IconCache& cache = user::TheIconCache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        auto it = cache.icons.find(group);
        if (it != cache.icons.end()) return it->second.get();
    }

    const auto entries = user::ParseIconGroup(group->data);
    const user::IconGroupEntry* chosen = entries ? user::Choose(*entries) : nullptr;
    if (chosen == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    HRSRC picture =
        FindResourceExW(hInstance, RT_ICON, MAKEINTRESOURCE(chosen->id), group->language);
    const user::ResourceEntry* entry = user::ResourceOf(hInstance, picture);
    if (entry == nullptr) return nullptr;
    auto image = user::DecodeIconImage(entry->data);
    if (!image) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }

    std::lock_guard<std::mutex> hold(cache.lock);
    auto& slot = cache.icons[group];
    // Another thread may have decoded the same group meanwhile; its handle stays the one.
    if (!slot) slot = std::make_unique<HICON__>(HICON__{std::move(*image)});
    return slot.get();
}
