/*
 * Has the system allocate the message text, copies it into a string and frees the original; a
 * failed lookup gives a fixed text.
 */
#include "Engine/WindowsError.h"

std::string GetFormattedWindowsError(DWORD errorCode) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, errorCode, 0, reinterpret_cast<LPSTR>(&buffer), 1, nullptr);
  const std::string text =
      length != 0 && buffer ? std::string(buffer, length) : std::string("Unknown Windows Error");
  // A buffer left null by a failed call is ignored here.
  LocalFree(buffer);
  return text;
}

std::string GetLastWindowsError() { return GetFormattedWindowsError(GetLastError()); }
