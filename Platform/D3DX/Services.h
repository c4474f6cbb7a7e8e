// What D3DX takes from the system under it, besides the device it is handed: the
// call log and the test seam, the bytes a program pointer is known to hold, and
// reading a file whole. One implementation per build: StandInServices.cpp over the
// stand-in's own log and files, WindowsServices.cpp over the real Windows API.
#pragma once

#include "Platform/CallLog.h"
#include "Platform/D3DX9.h"
#include "Platform/FailableCalls.h"
#include "Platform/Refusals.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace D3DX {

// The device-call log and the test seam: the stand-in's test build has them
// (QUILLON_TEST_SEAM); the player's builds and Windows have none, and there these
// calls compile to nothing. D3DX writes the log as the device does (Platform/CallLog.h).
using CallLog::ForgetLabel;
using CallLog::IsLogging;
using CallLog::LabelOf;
using CallLog::LogCall;
using CallLog::RegisterLabel;

#ifdef QUILLON_TEST_SEAM
// True when the test seam makes this call fail.
bool ForcedToFail(FailableCall call);
#else
constexpr bool ForcedToFail(FailableCall) { return false; }
#endif

// Every failure D3DX returns: "refused CALL: REASON" in the log (Platform/Refusals.h),
// and told once on standard error where the build tells refusals. `call` is a string
// literal; a detail (the constant-table reader's sentence) follows the reason's text.
HRESULT Refuse(const char* call, Refusal reason, HRESULT code = D3DERR_INVALIDCALL);
HRESULT Refuse(const char* call, Refusal reason, const std::string& detail,
               HRESULT code = D3DERR_INVALIDCALL);

// How many bytes from `program` on are known to be the caller's: the stand-in's
// ReadFile remembers where it put what it read; Windows asks which pages are readable.
bool KnownProgramBytes(const void* program, size_t& bytes);

// The file's bytes, whole. Nothing when read; else why not.
// Anything but a regular file, and files over 1 GiB, are refused before reading,
// and opening never waits (a named pipe in a texture's place must not hang the load).
std::optional<Refusal> ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);

// A device object or table, written by its label.
using CallLog::Ref;

// The call log line "Name(arg, arg...)"; arguments are only formatted while recording.
template <class... Arguments>
void Log(const char* name, const Arguments&... arguments) {
  if (IsLogging()) LogCall(CallLog::Compose(LabelOf, name, arguments...));
}

}  // namespace D3DX
