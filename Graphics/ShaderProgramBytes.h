// Whether a shader program's token stream ends inside the bytes its file really held.
#pragma once

#include <cstddef>

namespace Graphics {

// The device and D3DX read a program from its version token to its end token, whatever
// the size of the block it lies in, so a file cut short would be read past its end. True
// when the end token lies within `size` bytes, reached as they read: comment blocks by
// their length, instructions by their length field (programs of shader model 1, which
// have none, token by token, with def's four values skipped). Contents that do not start
// with a version token are left to the device to judge, while the build still writes
// programs of its own older format.
bool IsProgramWithinBytes(const void* contents, size_t size);

}  // namespace Graphics
