// Composing call-log lines: Log("SetRenderState", state, value) records
// "SetRenderState(27, 1)". Arguments are only formatted while recording.
#pragma once

#include "Platform/CallLog.h"
#include "Platform/Direct3D9.h"
#include "Platform/Refusals.h"

#include <string>

namespace Direct3D9 {

// The call log, shared with D3DX (Platform/CallLog.h): in the test build only; the
// player's build keeps none, and these calls compile to nothing there.
using CallLog::ForgetLabel;
using CallLog::IsLogging;
using CallLog::LabelOf;
using CallLog::LogCall;
using CallLog::RegisterLabel;

// A device object or table, written by its label.
using CallLog::Ref;

// The call log line "Name(arg, arg...)"; arguments are only formatted while recording.
template <class... Arguments>
void Log(const char* name, const Arguments&... arguments) {
  if (IsLogging()) LogCall(CallLog::Compose(LabelOf, name, arguments...));
}

// Every failure the layer returns goes through here: the call log gets
// "refused CALL: REASON" (Platform/Refusals.h) and, with QUILLON_GL_CHECKS, standard
// error gets it the first time that call fails for that reason. `call` is a string
// literal; a detail (a program checker's sentence) follows the reason's text.
HRESULT Refuse(const char* call, Refusal reason, HRESULT code = D3DERR_INVALIDCALL);
HRESULT Refuse(const char* call, Refusal reason, const std::string& detail,
               HRESULT code = D3DERR_INVALIDCALL);

// "{1, 0, 0, 1}, {...}": register values as written.
std::string FormatRegisters(const float* data, UINT count);

}  // namespace Direct3D9
