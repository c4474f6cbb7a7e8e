// Patching the import address table of the executable: every call the
// executable's own code makes through an import jumps through its table entry,
// so changing the entry changes the call for the game and only for the game.
#include "Platform/Win32/Patch.h"

#include <cstdio>
#include <cstring>

namespace Automation {
namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

const IMAGE_IMPORT_DESCRIPTOR* FindImportsOf(HMODULE module, const char* dll) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = At<const IMAGE_NT_HEADERS>(module, dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return nullptr;
  for (const auto* imports = At<const IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
       imports->Name != 0; ++imports) {
    if (_stricmp(At<const char>(module, imports->Name), dll) == 0) return imports;
  }
  return nullptr;
}

}  // namespace

void* ReplacePointer(void** slot, void* replacement) {
  DWORD oldProtection = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection)) return nullptr;
  void* original = *slot;
  *slot = replacement;
  VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
  return original;
}

void* ReplaceImport(const char* dll, const char* function, void* replacement) {
  const HMODULE module = GetModuleHandleA(nullptr);
  const IMAGE_IMPORT_DESCRIPTOR* imports = FindImportsOf(module, dll);
  if (imports == nullptr || imports->OriginalFirstThunk == 0) return nullptr;
  // The names are in the lookup table; the addresses the loader wrote, at the
  // same index of the address table.
  const auto* names = At<const IMAGE_THUNK_DATA>(module, imports->OriginalFirstThunk);
  auto* addresses = At<IMAGE_THUNK_DATA>(module, imports->FirstThunk);
  for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
    if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
    const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(module, DWORD(names->u1.AddressOfData));
    if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
    return ReplacePointer(reinterpret_cast<void**>(&addresses->u1.Function), replacement);
  }
  return nullptr;
}

bool Redirect(const char* dll, const char* function, void* replacement, void** original) {
  void* replaced = ReplaceImport(dll, function, replacement);
  if (original != nullptr) *original = replaced;
  if (replaced != nullptr) return true;
  std::fprintf(stderr, "automation: the game does not import %s from %s\n", function, dll);
  return false;
}

}  // namespace Automation
