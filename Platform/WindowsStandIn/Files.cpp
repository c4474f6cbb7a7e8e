// Files through POSIX, with errno turned into Windows error codes. Handles are
// numbers looked up in a table, so a stale or foreign handle fails cleanly.
#include "Platform/Internal.h"
#include "Platform/WindowsStandIn/Core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <string>

namespace {

struct FileTable {
  std::map<uintptr_t, int> descriptors;  // handle value -> file descriptor
  uintptr_t nextHandle = 0x1000;
};

FileTable& files() {
  static FileTable* instance = new FileTable;
  return *instance;
}

int DescriptorOf(HANDLE handle) {
  auto found = files().descriptors.find(reinterpret_cast<uintptr_t>(handle));
  return found == files().descriptors.end() ? -1 : found->second;
}

// Windows tells a missing folder on the way from a missing file.
DWORD ErrorOfMissingPath(const std::string& path, int error) {
  if (error != ENOENT) return Platform::ErrorFromErrno(error);
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
  struct stat folder {};
  const bool folderExists =
      stat(path.substr(0, slash).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

HANDLE Fail(DWORD error) {
  Platform::FailWith(error);
  return INVALID_HANDLE_VALUE;
}

// The latest reads, newest at `next - 1`; a handful covers a program's way from
// ReadFile to the device.
struct FileRead {
  const char* start = nullptr;
  size_t bytes = 0;
};

struct ReadLog {
  std::array<FileRead, 8> reads{};
  size_t next = 0;
};

ReadLog& readLog() {
  static ReadLog* instance = new ReadLog;
  return *instance;
}

}  // namespace

void Platform::RememberFileRead(const void* buffer, size_t bytes) {
  if (buffer == nullptr) return;
  const char* start = static_cast<const char*>(buffer);
  ReadLog& log = readLog();
  for (FileRead& read : log.reads) {
    const bool overwritten =
        read.start != nullptr && start < read.start + read.bytes && read.start < start + bytes;
    if (overwritten || read.start == start) read = FileRead{};
  }
  log.reads[log.next] = FileRead{start, bytes};
  log.next = (log.next + 1) % log.reads.size();
}

bool Platform::BytesReadInto(const void* buffer, size_t& bytes) {
  for (const FileRead& read : readLog().reads) {
    if (buffer == nullptr || read.start != buffer) continue;
    bytes = read.bytes;
    return true;
  }
  return false;
}

std::string Platform::NativePath(const char* path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

// Opens an existing file for reading. A folder cannot be opened as a file, as on
// Windows, where that is refused with "access denied".
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                          LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                          DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  if (Platform::CallFails(FailableCall::CreateFileA)) return INVALID_HANDLE_VALUE;
  if (fileName == nullptr || *fileName == '\0') return Fail(ERROR_PATH_NOT_FOUND);
  const DWORD readAccess = GENERIC_READ | FILE_GENERIC_READ;
  if (creationDisposition != OPEN_EXISTING || (desiredAccess & ~readAccess) != 0) {
    return Fail(ERROR_NOT_SUPPORTED);  // only reading existing files is offered
  }
  const std::string path = Platform::NativePath(fileName);
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return Fail(ErrorOfMissingPath(path, errno));
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    const DWORD error =
        S_ISDIR(status.st_mode) ? DWORD(ERROR_ACCESS_DENIED) : Platform::ErrorFromErrno(errno);
    close(descriptor);
    return Fail(error);
  }
  FileTable& table = files();
  const uintptr_t handle = table.nextHandle;
  table.nextHandle += 4;
  table.descriptors[handle] = descriptor;
  return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  if (Platform::CallFails(FailableCall::GetFileSizeEx)) return FALSE;
  const int descriptor = DescriptorOf(file);
  if (descriptor < 0) return Platform::FailWith(ERROR_INVALID_HANDLE);
  if (size == nullptr) return Platform::FailWith(ERROR_INVALID_PARAMETER);
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return Platform::FailWith(Platform::ErrorFromErrno(errno));
  size->QuadPart = status.st_size;
  return TRUE;
}

// Reads until the count is reached or the file ends; at the end of the file it
// succeeds with fewer (or no) bytes, as a synchronous read on Windows does.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  if (Platform::CallFails(FailableCall::ReadFile)) return FALSE;
  const int descriptor = DescriptorOf(file);
  if (descriptor < 0) return Platform::FailWith(ERROR_INVALID_HANDLE);
  if (overlapped != nullptr || (buffer == nullptr && bytesToRead > 0)) {
    return Platform::FailWith(ERROR_INVALID_PARAMETER);
  }
  DWORD total = 0;
  while (total < bytesToRead) {
    const ssize_t got = read(descriptor, static_cast<char*>(buffer) + total, bytesToRead - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Platform::FailWith(Platform::ErrorFromErrno(errno));
    if (got == 0) break;
    total += DWORD(got);
    if (bytesRead) *bytesRead = total;
  }
  Platform::RememberFileRead(buffer, total);
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
  if (Platform::CallFails(FailableCall::CloseHandle)) return FALSE;
  FileTable& table = files();
  auto found = table.descriptors.find(reinterpret_cast<uintptr_t>(object));
  if (found == table.descriptors.end()) return Platform::FailWith(ERROR_INVALID_HANDLE);
  close(found->second);
  table.descriptors.erase(found);
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  if (Platform::CallFails(FailableCall::GetFileAttributesA)) return INVALID_FILE_ATTRIBUTES;
  if (fileName == nullptr || *fileName == '\0') {
    Platform::FailWith(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string path = Platform::NativePath(fileName);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    Platform::FailWith(ErrorOfMissingPath(path, errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
