// The last error, errno translation, and the English text of the codes we produce.
#include "Platform/WindowsStandIn/Core.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one error code per thread and turns codes into text. Failing calls store their code
// through FailWith, GetLastError reads it back, and FormatMessageA looks up its English sentence.
// FormatMessageA overwrites the stored code when it fails itself, so a caller must fetch the code
// before asking for its text. Text returned in an allocated buffer belongs to the caller until
// LocalFree releases it.
thread_local DWORD lastError = ERROR_SUCCESS;

// The text carries no line break; FormatMessageA appends it.
struct ErrorText {
  DWORD code;
  const char* text;
};

// The texts Windows gives for the codes this layer sets, so that messages read the
// same on both systems. A code missing here has no text, as an unknown code has.
const ErrorText errorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND,
     "The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND,
     "The specified resource name cannot be found in the image file."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
};

// Returns a pointer to a string literal, which must not be freed, or null when the table has no
// entry for the code.
const char* TextOfError(DWORD code) {
  for (const ErrorText& entry : errorTexts) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

}  // namespace

namespace Platform {

// The 0 doubles as FALSE and as a zero length, so callers can return this call directly. Functions
// with another failure value, such as INVALID_HANDLE_VALUE, must return that themselves.
int FailWith(DWORD errorCode) {
  lastError = errorCode;
  return 0;
}

// Only translates: the last error stays as it is until the result goes to FailWith. Several errno
// values share one code, so the mapping cannot be reversed.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    // ENOENT alone cannot tell a missing folder from a missing file; the file functions check the
    // parent folder themselves before settling on a code.
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EIO:
      return ERROR_READ_FAULT;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace Platform

DWORD WINAPI GetLastError() { return lastError; }

void WINAPI SetLastError(DWORD errorCode) { lastError = errorCode; }

// Only the system table is offered: FORMAT_MESSAGE_FROM_SYSTEM must be given and
// inserts are never expanded (none of our texts has any).
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/,
                            LPSTR buffer, DWORD size, void* /*arguments*/) {
  // CallFails has already set the last error, so a plain 0 is enough here.
  if (Platform::CallFails(FailableCall::FormatMessageA)) return 0;
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || buffer == nullptr) {
    return Platform::FailWith(ERROR_INVALID_PARAMETER);
  }
  const char* text = TextOfError(messageId);
  if (text == nullptr) return Platform::FailWith(ERROR_MR_MID_NOT_FOUND);
  // Excludes the terminating zero: "Access is denied." has 17 characters, so length is 19 and the
  // buffer needs 20 bytes.
  const size_t length = std::strlen(text) + 2;  // with the "\r\n" that system texts end in
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // When allocating, size is a minimum, not a limit: for a length of 19, size 0 gives 20 bytes
    // and size 64 gives 64.
    const size_t capacity = length + 1 > size ? length + 1 : size;
    // Must stay malloc, since LocalFree releases the block with free.
    char* copy = static_cast<char*>(std::malloc(capacity));
    if (copy == nullptr) return Platform::FailWith(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(copy, text, length - 2);
    // Three bytes: the line break and the literal's own terminating zero, which the copy above
    // left out.
    std::memcpy(copy + length - 2, "\r\n", 3);
    *reinterpret_cast<LPSTR*>(buffer) = copy;
    return static_cast<DWORD>(length);
  }
  // Checked before any copying, so a buffer that is too small is left untouched.
  if (size < length + 1) return Platform::FailWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, text, length - 2);
  std::memcpy(buffer + length - 2, "\r\n", 3);
  return static_cast<DWORD>(length);
}

// Frees what FormatMessageA allocated; null on success, as on Windows.
HLOCAL WINAPI LocalFree(HLOCAL memory) {
  // Handing the pointer back signals failure; the block has not been freed and still belongs to
  // the caller.
  if (Platform::CallFails(FailableCall::LocalFree)) return memory;
  // A null pointer is accepted: free ignores it and the call succeeds.
  std::free(memory);
  return nullptr;
}
