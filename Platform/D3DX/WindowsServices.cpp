// D3DX's services on Windows, over the real API: no call log (a refusal's reason
// goes to the debugger's output, once), no test seam, readable pages for a
// program's bytes, and the system's files.
// The D3DX interfaces' identities (and Direct3D's) are defined here, as no library
// this build links holds them: <initguid.h> between <windows.h> and <d3dx9.h> makes
// the declarations of the latter alone definitions. Before everything else, so that
// no other include brings <d3dx9.h> in first.
#include <windows.h>
// clang-format off
#include <initguid.h>
#include <d3dx9.h>
// clang-format on

#include "Platform/D3DX/Services.h"

#include <mutex>
#include <set>
#include <string>

namespace D3DX {
namespace {

constexpr LONGLONG kMaxFileSize = LONGLONG(1) << 30;
// More than any program a game hands over: the walk to its end token stops here at
// the latest.
constexpr size_t kMaxProgramBytes = size_t(64) << 20;

bool Readable(const MEMORY_BASIC_INFORMATION& region) {
  constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                             PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return region.State == MEM_COMMIT && (region.Protect & readable) != 0 &&
         (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// Closes the handle on every way out.
struct OpenFile {
  explicit OpenFile(const char* path)
      : handle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OpenFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  const HANDLE handle;
};

}  // namespace

HRESULT Refuse(const char* call, Refusal reason, const std::string& detail, HRESULT code) {
  static std::mutex lock;
  static std::set<std::string> told;
  const std::string line = RefusalLine(call, reason, detail);
  const std::lock_guard<std::mutex> guard(lock);
  if (told.insert(line).second) OutputDebugStringA(("D3DX: " + line + "\n").c_str());
  return code;
}

HRESULT Refuse(const char* call, Refusal reason, HRESULT code) {
  return Refuse(call, reason, std::string(), code);
}

bool KnownProgramBytes(const void* program, size_t& bytes) {
  const char* at = static_cast<const char*>(program);
  bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  while (bytes < kMaxProgramBytes && VirtualQuery(at, &region, sizeof region) == sizeof region &&
         Readable(region)) {
    const size_t left =
        size_t(static_cast<const char*>(region.BaseAddress) + region.RegionSize - at);
    bytes += left;
    at += left;
  }
  if (bytes > kMaxProgramBytes) bytes = kMaxProgramBytes;
  return bytes > 0;
}

std::optional<Refusal> ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  const OpenFile file(path);
  LARGE_INTEGER size;
  if (file.handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.handle, &size))
    return Refusal::FileCannotBeOpened;
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return Refusal::NotARegularFile;
  if (size.QuadPart > kMaxFileSize) return Refusal::FileBeyond1GiB;
  bytes.resize(size_t(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.handle, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr) ||
        got == 0)
      return Refusal::FileCannotBeRead;
    done += got;
  }
  return std::nullopt;
}

}  // namespace D3DX
