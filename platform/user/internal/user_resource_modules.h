// The resource modules embedded in an executable, for the platform's own layers.
//
// Each module is a compiled .res file that the build turns into a byte array; the generated
// source registers it here before main. The program's module is GetModuleHandleW(NULL); the
// class library's own texts live in a module of their own, so a program's string table cannot
// hide or replace them.
#pragma once

#include <cstddef>
#include <vector>

#include "user_resource_formats.h"
#include "winuser.h"

// The registrations of the two modules, defined where each module's bytes are; naming one
// links that module into the program.
extern const bool kQuellorProgramResources;
extern const bool kQuellorClassLibraryResources;

namespace user {

enum class ResourceModuleKind { Program, ClassLibrary };

// Registers the bytes of `kind`'s module, which must stay valid for the life of the process.
// False when they are not a well-formed .res file, or when `kind` already has other bytes;
// registering the same bytes again (the same module linked in twice) is harmless.
bool RegisterResourceModule(ResourceModuleKind kind, const unsigned char* bytes, std::size_t size);

HINSTANCE ProgramModule();
HINSTANCE ClassLibraryModule();

// The resources of a module in file order: empty when nothing valid was registered for it,
// null for a handle that is not a module. A null handle is the program's module.
const std::vector<ResourceEntry>* ModuleResources(HMODULE hModule);

// The resource behind a handle that FindResource returned for `hModule`, or null.
const ResourceEntry* ResourceOf(HMODULE hModule, HRSRC hResInfo);

}  // namespace user
