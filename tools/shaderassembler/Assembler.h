#pragma once
// The shader assembler: Direct3D 9 shader assembly (vs_2_0 .. vs_3_0, ps_2_0 .. ps_3_0) in,
// the bytecode token stream out, with the constant table ("CTAB" comment block) that the
// standard compiler embeds, so that D3DX reads names, registers, shapes, defaults and sampler
// stages back from the program itself.
//
// The source is the usual assembly text (a version line, then one instruction per line;
// comments after `//` or `;`) plus three directives that declare the constant table, each on a
// line of its own (a default after its constant):
//
//   .constant <name> [row_major] <type> c<first>   type: float, float2 .. float4, float<R>x<C>
//   .sampler  <name> s<stage> [2d|cube|volume]
//   .default  <name> <number> ...                  one number per component, row after row
//
// A matrix is column-major unless marked row_major, as the compiler packs one by default: each
// register holds one column, so `mul(v, M)` is one dp4 per column register. Constants appear in
// the table in the order they are declared.

#include "ByteWriter.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ShaderAssembler {

// A fault in the source, at its 1-based line.
struct SourceError : std::runtime_error {
  SourceError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// The program file's bytes for the assembly text; throws SourceError.
Content::Bytes Assemble(const std::string& source);

}  // namespace ShaderAssembler
