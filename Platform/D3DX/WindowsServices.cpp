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
#include <utility>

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

bool IsLogging() { return false; }
void LogCall(const std::string&) {}
std::string LabelOf(const void* object) { return object ? "object" : "null"; }
void RegisterLabel(const void*, const std::string&) {}
void ForgetLabel(const void*) {}

HRESULT Refuse(const char* call, const char* reason, HRESULT code) {
  static std::mutex lock;
  static std::set<std::pair<const char*, const char*>> told;
  const std::lock_guard<std::mutex> guard(lock);
  if (told.emplace(call, reason).second)
    OutputDebugStringA((std::string("D3DX: refused ") + call + ": " + reason + "\n").c_str());
  return code;
}

bool ForcedToFail(const char*) { return false; }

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

const char* ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  const OpenFile file(path);
  LARGE_INTEGER size;
  if (file.handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.handle, &size))
    return "the file cannot be opened";
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return "not a regular file";
  if (size.QuadPart > kMaxFileSize) return "the file is larger than 1 GiB";
  bytes.resize(size_t(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.handle, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr) ||
        got == 0)
      return "the file cannot be read";
    done += got;
  }
  return nullptr;
}

}  // namespace D3DX
