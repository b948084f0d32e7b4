// The registry of embedded resource modules, and the calls that find resources in them.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "user_resource_modules.h"

namespace user {

namespace {

struct Module {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::vector<ResourceEntry> resources;  // never changes once `bytes` is set
};

// Registration runs among the static constructors, before any of our threads, but a lock
// costs nothing here and keeps a late registration from racing a lookup.
struct Registry {
    std::mutex lock;
    Module modules[2];  // indexed by ResourceModuleKind
};

// Made on first use, whatever the order of the statics, and never destroyed: workers may
// still load strings while the process ends.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

Module* ModuleOf(HMODULE hModule) {
    Registry& registry = TheRegistry();
    if (hModule == nullptr) {
        return &registry.modules[static_cast<int>(ResourceModuleKind::Program)];
    }
    for (Module& m : registry.modules) {
        if (hModule == static_cast<HMODULE>(&m)) return &m;
    }
    return nullptr;
}

// Until a module is registered its resources are this empty list, so a lookup never reads the
// list that a registration is filling in.
const std::vector<ResourceEntry>& ResourcesOf(Module* module) {
    static const auto* none = new std::vector<ResourceEntry>;
    std::lock_guard<std::mutex> hold(TheRegistry().lock);
    return module->bytes != nullptr ? module->resources : *none;
}

// The device shows French; resources are looked for in its language after the neutral one.
constexpr WORD kDeviceLanguage = 0x040C;

char16_t Upper(char16_t c) {
    // ASCII and Latin-1 letters, which is what resource names use; not the multiplication sign.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

bool SameKey(const NameOrId& a, const NameOrId& b) {
    if (a.isId != b.isId) return false;
    if (a.isId) return a.id == b.id;
    return std::equal(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
                      [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

// A type or name as the caller gives it: a number below 0x10000, a string "#123", or a name.
bool KeyOf(LPCWSTR p, NameOrId& key) {
    if (p == nullptr) return false;
    if (IS_INTRESOURCE(p)) {
        key = NameOrId::Id(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p)));
        return true;
    }
    std::u16string text(p);
    if (text.size() > 1 && text[0] == u'#') {
        DWORD value = 0;
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] < u'0' || text[i] > u'9') return false;
            value = value * 10 + (text[i] - u'0');
            if (value > 0xFFFF) return false;
        }
        key = NameOrId::Id(static_cast<WORD>(value));
        return true;
    }
    key = NameOrId::Text(std::move(text));
    return true;
}

HRSRC HandleOf(const ResourceEntry* e) {
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
}

// Neutral, then the device's language, then any sub-language of it, then the first there is.
const ResourceEntry* ChooseLanguage(const std::vector<const ResourceEntry*>& candidates) {
    const auto with = [&](auto pred) -> const ResourceEntry* {
        for (const ResourceEntry* e : candidates) {
            if (pred(e->language)) return e;
        }
        return nullptr;
    };
    if (auto e = with([](WORD l) { return l == 0; })) return e;
    if (auto e = with([](WORD l) { return l == kDeviceLanguage; })) return e;
    if (auto e = with([](WORD l) { return PRIMARYLANGID(l) == PRIMARYLANGID(kDeviceLanguage); })) {
        return e;
    }
    return candidates.empty() ? nullptr : candidates.front();
}

HRSRC FindInModule(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, bool anyLanguage, WORD language) {
    Module* module = ModuleOf(hModule);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    NameOrId type, name;
    if (!KeyOf(lpType, type) || !KeyOf(lpName, name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::vector<ResourceEntry>& resources = ResourcesOf(module);
    if (resources.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    bool typeSeen = false;
    std::vector<const ResourceEntry*> candidates;
    for (const ResourceEntry& e : resources) {
        if (!SameKey(e.type, type)) continue;
        typeSeen = true;
        if (SameKey(e.name, name)) candidates.push_back(&e);
    }
    if (candidates.empty()) {
        SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (anyLanguage) return HandleOf(ChooseLanguage(candidates));
    const WORD fallback = MAKELANGID(PRIMARYLANGID(language), 0);
    for (WORD wanted : {language, fallback}) {
        for (const ResourceEntry* e : candidates) {
            if (e->language == wanted) return HandleOf(e);
        }
    }
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

}  // namespace

bool RegisterResourceModule(ResourceModuleKind kind, const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr) return false;
    // Parsed outside the lock: the bytes are constant and the result is ours alone until then.
    auto resources = ParseResourceFile(ByteSpan(bytes, size));
    if (!resources) return false;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    Module& m = registry.modules[static_cast<int>(kind)];
    if (m.bytes != nullptr) {
        return m.size == size && std::memcmp(m.bytes, bytes, size) == 0;
    }
    m.bytes = bytes;
    m.size = size;
    m.resources = std::move(*resources);
    return true;
}

HINSTANCE ProgramModule() {
    return &TheRegistry().modules[static_cast<int>(ResourceModuleKind::Program)];
}

HINSTANCE ClassLibraryModule() {
    return &TheRegistry().modules[static_cast<int>(ResourceModuleKind::ClassLibrary)];
}

const std::vector<ResourceEntry>* ModuleResources(HMODULE hModule) {
    Module* module = ModuleOf(hModule);
    return module ? &ResourcesOf(module) : nullptr;
}

const ResourceEntry* ResourceOf(HMODULE hModule, HRSRC hResInfo) {
    Module* module = ModuleOf(hModule);
    if (module == nullptr || hResInfo == nullptr) return nullptr;
    const std::vector<ResourceEntry>& resources = ResourcesOf(module);
    // Compared as addresses, so that a handle from elsewhere is never dereferenced.
    const auto at = reinterpret_cast<std::uintptr_t>(hResInfo);
    const auto first = reinterpret_cast<std::uintptr_t>(resources.data());
    if (resources.empty() || at < first) return nullptr;
    const std::uintptr_t offset = at - first;
    if (offset % sizeof(ResourceEntry) != 0 || offset / sizeof(ResourceEntry) >= resources.size()) {
        return nullptr;
    }
    return &resources[offset / sizeof(ResourceEntry)];
}

}  // namespace user

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (lpModuleName == nullptr) return user::ProgramModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    return user::FindInModule(hModule, lpType, lpName, true, 0);
}

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
    return user::FindInModule(hModule, lpType, lpName, wLanguage == 0, wLanguage);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    const user::ResourceEntry* e = user::ResourceOf(hModule, hResInfo);
    if (e == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<unsigned char*>(e->data.data());
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    const user::ResourceEntry* e = user::ResourceOf(hModule, hResInfo);
    if (e == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(e->data.size());
}
