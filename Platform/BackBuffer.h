// For tests, benchmarks and captures: what the Direct3D stand-in lets one see of
// a device from outside (its GL state filter: GlStateFilter.h).
//
// The device-call log (TestSeam::RecordDeviceCalls) has one line per call:
//   Name(argument, argument, ...)
// integers in decimal (enumerations by their value, D3DCOLOR as a decimal DWORD),
// floats as C++ streams print them, strings as they are, objects by label:
// "device", "d3d", "vb#N", "ib#N", "decl#N", "tex#N", "vs#N", "ps#N" (N counts the
// objects one device made, from 1, in creation order), "ct#N" for constant
// tables (counted per process), "null" for a null pointer, "foreign" for a pointer
// that is not one of ours. Shader code pointers are "code"; register writes list
// their values: "SetPixelShaderConstantF(0, {1, 1, 1, 0}, 1)". Resource calls are
// prefixed by their kind ("VertexBuffer::Lock(vb#3, 0, 0, 0)") or take the
// object first ("Release(vb#3)", "SetMatrix(ct#2, g_transform_worldToView)").
// Examples: "SetRenderState(27, 1)", "SetTexture(0, tex#3)",
// "DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)", "CreateVertexBuffer(180, 8, 0, 0)".
// A call the layer refuses (any failure code it returns) is followed by a line
// with its name and the reason, e.g. "refused SetTexture: stage beyond 15";
// with QUILLON_GL_CHECKS each such line also goes to standard error, once.
#pragma once

#include "Platform/Direct3D9.h"
#include "Platform/Internal.h"

namespace Platform {

// The back buffer as drawn so far, RGBA8 with alpha 255, rows top first. False
// for a device that is not ours or has been released.
bool ReadBackBuffer(IDirect3DDevice9* device, Automation::Image& image);

// With false, devices created from then on show every frame at once, whatever
// their presentation interval asks (QUILLON_PRESENT_WAIT=off): for runs that
// measure how fast frames can be drawn, or must not take a display's time.
void SetRetraceWaitEnabled(bool enabled);

}  // namespace Platform
