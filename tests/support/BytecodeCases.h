// Small Direct3D 9 pixel programs, one per instruction family, with the colour
// each draws (drawn by tests/Platform/Direct3D9/BytecodeTest.cpp and, through the real API,
// by tests/Platform/Win32/InstructionCases.cpp, and seeds of the bytecode fuzzer). Constants
// come from the programs' own def, defi and defb, except where a case gives the
// device's registers (relative reads read those); texture cases sample kFourColors
// at stage 0 with point filtering.
#pragma once

#include "tests/support/ShaderTokens.h"

#include <vector>

namespace BytecodeCases {

using namespace ShaderTokens;
using namespace Direct3D9::Bytecode;

// A 2 x 2 RGBA texture, rows top first: red, green / blue, white.
inline const std::vector<uint8_t> kFourColors = {255, 0, 0,   255, 0,   255, 0,   255,
                                                 0,   0, 255, 255, 255, 255, 255, 255};

// The value a pixel program computes, written to the colour: each case's program
// ends by moving r0 to oC0 and the whole target shows it. A family of vertex
// programs' instructions computes in its vertex program, which hands r0 over as
// TEXCOORD0 to a pixel program that shows it.
struct DrawCase {
  const char* family;
  Code program;
  int expected[3];  // red, green, blue
  // The cases fill the members by position, so a case that needs pixelRegisters must also spell
  // out this default, as the loop case does.
  Code vertex = PassThroughVertexProgram();
  // Four floats to a register: the loop case's 16 values fill c0 to c3.
  std::vector<float> pixelRegisters = {};  // the device's, from c0, set before drawing
};

inline Code Pixel3() { return Code::Pixel(3, 0); }
// Takes a copy, so the caller's program stays as it was. This mov has to come last, since a later
// write to r0 would not reach oC0. No end token is needed here, as Tokens adds it.
inline Code WithColor(Code code) { return code.Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)}); }

// A vs_3_0 that places the quad; WithTexcoord hands its r0 over as TEXCOORD0.
inline Code Vertex3() {
  // Op and Dcl return a reference to the temporary; returning by value copies the program before
  // that temporary is gone. r0 stays free for the case's own work. o1 is declared here but not
  // written until WithTexcoord, so a program built on this should end with it.
  return Code::Vertex(3, 0)
      .Dcl(kPositionUsage, 0, Dst(kInput, 0))
      .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
      .Dcl(kTexcoordUsage, 0, Dst(kOutput, 1))
      .Op(kMov, {Dst(kOutput, 0), Src(kInput, 0)});
}
// Writes o1, which Vertex3 declared as TEXCOORD0. The pixel program receives it in v0: usage and
// index join the two, not the register numbers.
inline Code WithTexcoord(Code code) { return code.Op(kMov, {Dst(kOutput, 1), Src(kTemp, 0)}); }
// The pixel program of a vertex case: TEXCOORD0 to the colour.
inline Code ShowTexcoord() {
  // The vertex case computes from constants alone, so each corner of the quad hands over the same
  // value and interpolation does not change it.
  return Pixel3()
      .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
      .Op(kMov, {Dst(kColorOut, 0), Src(kInput, 0)});
}

// Floats as 0..255 levels.
constexpr int Level(double value) { return int(value * 255.0 + 0.5); }

// Write masks let several instructions share r0, so that each colour channel tests its own. In the
// first case c0 is (0.25, 0.5, 0.75, 1) and c1 is (0.5, 0.25, 0.5, 1): x is 0.25 + 0.5 = 0.75, y
// is 0.5 - 0.25 = 0.25 and z is 0.75 * 0.5 + 0.75 = 1.125. The w that mul writes goes to alpha,
// which the expected colours leave out.
inline std::vector<DrawCase> ArithmeticCases() {
  const auto half = [](Code code) { return code.Def(0, 0.25f, 0.5f, 0.75f, 1.0f); };
  // dp3 gives 0.25 * 0.5 + 0.5 * 0.5 = 0.375, dp4 adds 0.25 from the w pair, and dp2add adds its
  // scalar 0.25 to 0.375. lrp gives 0.25 * 1 + 0.75 * 0, and frc gives -1.75 - (-2) = 0.25. The
  // matrix instructions read consecutive registers from the one named: m4x4 takes c1 to c4 and
  // m3x3 takes c1 to c3, while m3x2 starts at c2, so its x is the product with row 1.
  return {
      {"mov add sub mul mad",
       WithColor(half(Pixel3())
                     .Def(1, 0.5f, 0.25f, 0.5f, 1.0f)
                     .Op(kAdd, {Dst(kTemp, 0, "x"), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kSub, {Dst(kTemp, 0, "y"), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kMad, {Dst(kTemp, 0, "z"), Src(kConst, 0), Src(kConst, 1), Src(kConst, 0)})
                     .Op(kMul, {Dst(kTemp, 0, "w"), Src(kConst, 0), Src(kConst, 1)})),
       {Level(0.75), Level(0.25), 255}},  // 1.125 saturates in the target
      {"rcp rsq exp log pow",
       WithColor(Pixel3()
                     .Def(0, 4.0f, 16.0f, -2.0f, 0.5f)
                     .Def(1, 0.25f, 0.0f, 0.0f, 0.0f)
                     .Op(kRcp, {Dst(kTemp, 0, "x"), Src(kConst, 0, "x")})
                     .Op(kRsq, {Dst(kTemp, 0, "y"), Src(kConst, 0, "y")})
                     .Op(kExp, {Dst(kTemp, 1, "x"), Src(kConst, 0, "z")})
                     .Op(kAdd, {Dst(kTemp, 0, "y"), Src(kTemp, 0, "y"), Src(kTemp, 1, "x")})
                     .Op(kLog, {Dst(kTemp, 1, "y"), Src(kConst, 0, "w")})
                     .Op(kPow, {Dst(kTemp, 1, "z"), Src(kConst, 0, "x"), Src(kConst, 0, "w")})
                     .Op(kAdd, {Dst(kTemp, 0, "z"), Src(kTemp, 1, "y"), Src(kTemp, 1, "z")})
                     .Op(kMul, {Dst(kTemp, 0, "z"), Src(kTemp, 0, "z"), Src(kConst, 1, "x")})),
       // 1/4; 1/sqrt(16) + 2^-2; (log2(0.5) + 4^0.5) / 4
       {Level(0.25), Level(0.5), Level(0.25)}},
      {"dp3 dp4 dp2add",
       WithColor(half(Pixel3())
                     .Def(1, 0.5f, 0.5f, 0.0f, 0.25f)
                     .Op(kDp3, {Dst(kTemp, 0, "x"), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kDp4, {Dst(kTemp, 0, "y"), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kDp2Add, {Dst(kTemp, 0, "z"), Src(kConst, 0), Src(kConst, 1),
                                   Src(kConst, 0, "x")})),
       {Level(0.375), Level(0.625), Level(0.625)}},
      {"min max slt sge cmp",
       WithColor(
           half(Pixel3())
               .Def(1, 0.5f, -0.5f, 0.0f, 0.0f)
               .Op(kMin, {Dst(kTemp, 1), Src(kConst, 0), Src(kConst, 1, "x")})
               .Op(kMax, {Dst(kTemp, 2), Src(kConst, 0), Src(kConst, 1, "x")})
               .Op(kSlt, {Dst(kTemp, 3), Src(kConst, 0), Src(kConst, 1, "x")})
               .Op(kSge, {Dst(kTemp, 4), Src(kConst, 0), Src(kConst, 1, "x")})
               // x: min(0.75, 0.5) - max(0.25, 0.5) + slt(0.25 < 0.5)
               .Op(kAdd, {Dst(kTemp, 0, "x"), Src(kTemp, 1, "z"), Src(kTemp, 2, "x", kNegate)})
               .Op(kAdd, {Dst(kTemp, 0, "x"), Src(kTemp, 0, "x"), Src(kTemp, 3, "x")})
               // y: sge(0.75 >= 0.5) * 0.25
               .Op(kMul, {Dst(kTemp, 0, "y"), Src(kTemp, 4, "z"), Src(kConst, 0, "x")})
               // z: cmp picks the second source where the first is >= 0
               .Op(kCmp, {Dst(kTemp, 0, "zw"), Src(kConst, 1, "y"), Src(kConst, 0, "x"),
                          Src(kConst, 0, "z")})),
       {Level(1.0), Level(0.25), Level(0.75)}},
      // Vertex programs' instructions: the real API refuses them in a pixel program.
      {"lit dst",
       ShowTexcoord(),
       // lit: max(0.5, 0), 0.25^2; dst: 1 * 0.25 * 0.25
       {Level(0.5), Level(0.0625), Level(0.0625)},
       WithTexcoord(Vertex3()
                        .Def(0, 0.5f, 0.25f, 0.0f, 2.0f)
                        .Def(1, 0.0f, 0.0f, 0.0f, 1.0f)
                        .Op(kMov, {Dst(kTemp, 0), Src(kConst, 1)})
                        .Op(kLit, {Dst(kTemp, 1), Src(kConst, 0)})
                        .Op(kDst, {Dst(kTemp, 2), Src(kConst, 0), Src(kConst, 0)})
                        .Op(kMov, {Dst(kTemp, 0, "x"), Src(kTemp, 1, "y")})
                        .Op(kMov, {Dst(kTemp, 0, "y"), Src(kTemp, 1, "z")})
                        .Op(kMul, {Dst(kTemp, 0, "z"), Src(kTemp, 2, "y"), Src(kTemp, 2, "x")}))},
      {"lrp frc abs",
       WithColor(Pixel3()
                     .Def(0, 0.25f, 1.0f, 0.0f, -1.75f)
                     .Op(kLrp, {Dst(kTemp, 0, "x"), Src(kConst, 0, "x"), Src(kConst, 0, "y"),
                                Src(kConst, 0, "z")})
                     .Op(kFrc, {Dst(kTemp, 0, "y"), Src(kConst, 0, "w")})
                     .Op(kAbs, {Dst(kTemp, 1), Src(kConst, 0, "w")})
                     .Op(kMul, {Dst(kTemp, 0, "z"), Src(kTemp, 1, "x"), Src(kConst, 0, "x")})),
       {Level(0.25), Level(0.25), Level(0.4375)}},
      {"m4x4 m3x3 m3x2",
       WithColor(Pixel3()
                     .Def(0, 0.5f, 0.25f, 1.0f, 1.0f)
                     .Def(1, 1.0f, 0.0f, 0.0f, 0.0f)  // row 0: x
                     .Def(2, 0.0f, 1.0f, 0.0f, 0.0f)  // row 1: y
                     .Def(3, 0.0f, 0.0f, 0.0f, 0.5f)  // row 2: w / 2
                     .Def(4, 0.0f, 0.0f, 0.0f, 0.0f)
                     .Op(kM4x4, {Dst(kTemp, 1), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kM3x3, {Dst(kTemp, 2, "xyz"), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kM3x2, {Dst(kTemp, 3, "xy"), Src(kConst, 0), Src(kConst, 2)})
                     .Op(kMov, {Dst(kTemp, 0, "x"), Src(kTemp, 1, "x")})
                     .Op(kMov, {Dst(kTemp, 0, "y"), Src(kTemp, 3, "x")})
                     .Op(kAdd, {Dst(kTemp, 0, "z"), Src(kTemp, 1, "z"), Src(kTemp, 2, "z")})),
       // m4x4: (0.5, 0.25, 0.5, 0); m3x3 z: 0; m3x2 x: 0.25
       {Level(0.5), Level(0.25), Level(0.5)}},
      {"crs nrm sincos",
       WithColor(Pixel3()
                     .Def(0, 1.0f, 0.0f, 0.0f, 0.0f)
                     .Def(1, 0.0f, 1.0f, 0.0f, 0.0f)
                     .Def(2, 0.0f, 3.0f, 4.0f, 0.0f)
                     .Def(3, 0.0f, 0.0f, 0.0f, 0.0f)
                     .Op(kCrs, {Dst(kTemp, 1, "xyz"), Src(kConst, 0), Src(kConst, 1)})
                     .Op(kNrm, {Dst(kTemp, 2), Src(kConst, 2)})
                     .Op(kSinCos, {Dst(kTemp, 3, "xy"), Src(kConst, 3, "x")})
                     .Op(kMov, {Dst(kTemp, 0, "x"), Src(kTemp, 1, "z")})
                     .Op(kMov, {Dst(kTemp, 0, "y"), Src(kTemp, 2, "y")})
                     .Op(kMul, {Dst(kTemp, 0, "z"), Src(kTemp, 3, "x"), Src(kTemp, 2, "z")})),
       // cross(x, y) = z; 3/5; cos(0) * 4/5
       {255, Level(0.6), Level(0.8)}},
  };
}

inline std::vector<DrawCase> ModifierCases() {
  // Bias gives 0.75 - 0.5 = 0.25, and the absolute value of -0.25 adds 0.25. Sign gives 2 * (0.75
  // - 0.5) = 0.5. Complement gives 1 - 0.25 = 0.75, and the doubled, negated 0.25 takes away 0.5.
  // In the second case the swizzle first fills r0 with (0.3, 0.2, 0.1, 4); the masked writes then
  // replace y, with 4 saturated to 1, and z, with 0.3 doubled by the shift, while x keeps 0.3.
  return {
      {"negate abs bias sign complement x2",
       WithColor(
           Pixel3()
               .Def(0, 0.75f, -0.25f, 0.25f, 0.0f)
               .Op(kMov, {Dst(kTemp, 1), Src(kConst, 0, "x", kBias)})  // 0.25
               .Op(kAdd, {Dst(kTemp, 0, "x"), Src(kTemp, 1), Src(kConst, 0, "y", kAbsolute)})
               .Op(kMov, {Dst(kTemp, 0, "y"), Src(kConst, 0, "x", kSign)})   // 0.5
               .Op(kMov, {Dst(kTemp, 2), Src(kConst, 0, "z", kComplement)})  // 0.75
               .Op(kAdd, {Dst(kTemp, 0, "z"), Src(kTemp, 2), Src(kConst, 0, "z", kTimes2Negate)})),
       {Level(0.5), Level(0.5), Level(0.25)}},
      {"swizzles, write masks, saturate and shift",
       WithColor(Pixel3()
                     .Def(0, 0.1f, 0.2f, 0.3f, 4.0f)
                     .Op(kMov, {Dst(kTemp, 0), Src(kConst, 0, "zyxw")})
                     .Op(kMov, {Dst(kTemp, 0, "y", kSaturate), Src(kConst, 0, "w")})
                     .Op(kMov, {Dst(kTemp, 0, "z", 0, 1), Src(kConst, 0, "z")})),
       {Level(0.3), 255, Level(0.6)}},
  };
}

// A 2 x 2 texture: red, green / blue, white, sampled at the centre of one texel.
inline std::vector<DrawCase> TextureCases() {
  // Builds a program with one fetch at (x, y). What w means depends on the instruction: the
  // divisor for texldp, the bias for texldb, the mip level for texldl. The controls go into the
  // opcode token, where they tell texld, texldp and texldb apart, as these share one opcode.
  const auto sampled = [](uint8_t controls, float x, float y, float w, uint16_t opcode = kTex) {
    return WithColor(Pixel3()
                         .DclSampler(0)
                         .Def(0, x, y, 0.0f, w)
                         .Op(opcode, {Dst(kTemp, 0), Src(kConst, 0), Src(kSampler, 0)}, controls));
  };
  // Coordinates of 0.25 and 0.75 hit texel centres, so point filtering has no tie to break. (0.75,
  // 0.25) is the right texel of the top row, green. (0.5, 1.5) divided by 2 is (0.25, 0.75), the
  // left texel of the bottom row, blue. In the last case the red texel (1, 0, 0, 1) read as gbra
  // becomes (0, 0, 1, 1), blue.
  return {
      {"texld", sampled(0, 0.75f, 0.25f, 1.0f), {0, 255, 0}},
      {"texldp divides by w", sampled(kTexLdProject, 0.5f, 1.5f, 2.0f), {0, 0, 255}},
      {"texldb", sampled(kTexLdBias, 0.75f, 0.75f, 0.0f), {255, 255, 255}},
      {"texldl", sampled(0, 0.25f, 0.25f, 0.0f, kTexLdl), {255, 0, 0}},
      {"the sampler's swizzle",
       WithColor(Pixel3()
                     .DclSampler(0)
                     .Def(0, 0.25f, 0.25f, 0.0f, 0.0f)
                     .Op(kTex, {Dst(kTemp, 0), Src(kConst, 0), Src(kSampler, 0, "gbra")})),
       {0, 0, 255}},
  };
}

inline std::vector<DrawCase> FlowCases() {
  // The common beginning: r0 starts black with alpha 1, c1 to c3 hold one colour channel each, and
  // i0 holds a count of 3, a start of 1 and a step of 1. Each case extends a copy, as Op appends
  // to the object it is called on.
  const Code start = Pixel3()
                         .Def(0, 0.0f, 0.0f, 0.0f, 1.0f)
                         .Def(1, 0.125f, 0.0f, 0.0f, 0.0f)
                         .Def(2, 0.0f, 0.25f, 0.0f, 0.0f)
                         .Def(3, 0.0f, 0.0f, 0.5f, 0.0f)
                         .Defi(0, 3, 1, 1, 0)
                         .Defb(0, true)
                         .Defb(1, false)
                         .Op(kMov, {Dst(kTemp, 0), Src(kConst, 0)});
  // rep adds 0.125 three times. In the loop aL runs through 1, 2 and 3, so the device's c1, c2 and
  // c3 add 0.25 red, 0.5 green and 0.75 blue; the program's own would give 0.125, 0.25 and 0.5.
  // The aL register is an extra token after the source and counts in the instruction's length. In
  // the break case x reaches 0.125 in the first round and breakc leaves; 0.125 is exact in binary,
  // so the ifc for equality holds.
  return {
      {"rep",
       WithColor(Code(start)
                     .Op(kRep, {Src(kConstInt, 0)})
                     .Op(kAdd, {Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 1)})
                     .Op(kEndRep, {})),
       {Level(0.375), 0, 0}},
      // A relative read takes the device's register, not the program's definition.
      {"loop with aL reading c[aL]",
       WithColor(Code(start)
                     .Op(kLoop, {Src(kLoopCounter, 0), Src(kConstInt, 0)})
                     .Op(kAdd, {Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 0, "xyzw", 0, true),
                                RegisterBits(kLoopCounter, 0)})
                     .Op(kEndLoop, {})),
       {Level(0.25), Level(0.5), Level(0.75)},
       PassThroughVertexProgram(),
       {0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.75f, 0}},
      {"if else on booleans",
       WithColor(Code(start)
                     .Op(kIf, {Src(kConstBool, 0)})
                     .Op(kMov, {Dst(kTemp, 0, "x"), Src(kConst, 3, "z")})
                     .Op(kElse, {})
                     .Op(kMov, {Dst(kTemp, 0, "y"), Src(kConst, 3, "z")})
                     .Op(kEndIf, {})
                     .Op(kIf, {Src(kConstBool, 1)})
                     .Op(kMov, {Dst(kTemp, 0, "z"), Src(kConst, 3, "z")})
                     .Op(kEndIf, {})),
       {Level(0.5), 0, 0}},
      {"break breakc ifc",
       WithColor(Code(start)
                     .Op(kRep, {Src(kConstInt, 0)})
                     .Op(kAdd, {Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 1)})
                     .Op(kBreakc, {Src(kTemp, 0, "x"), Src(kConst, 1, "x")}, kGreaterEqual)
                     .Op(kEndRep, {})
                     .Op(kIfc, {Src(kTemp, 0, "x"), Src(kConst, 1, "x")}, kEqual)
                     .Op(kMov, {Dst(kTemp, 0, "y"), Src(kConst, 2, "y")})
                     .Op(kEndIf, {})
                     .Op(kRep, {Src(kConstInt, 0)})
                     .Op(kMov, {Dst(kTemp, 0, "z"), Src(kConst, 3, "z")})
                     .Op(kBreak, {})
                     .Op(kEndRep, {})),
       {Level(0.125), Level(0.25), Level(0.5)}},
  };
}

// ps_3_0 whose flow control reads the device's registers (no defi or defb): red is 0.25
// times rep i0's passes, green 0.75 where b1, else blue 0.75, plus 0.25 blue for each of loop
// aL, i1's passes. For the device's tests and the bytecode fuzzer's seeds.
inline Code DeviceFlowProgram() {
  return Pixel3()
      .Def(0, 0.25f, 0.0f, 0.0f, 0.0f)
      .Def(1, 0.0f, 0.75f, 0.0f, 1.0f)
      .Def(2, 0.0f, 0.0f, 0.75f, 1.0f)
      .Def(3, 0.0f, 0.0f, 0.25f, 0.0f)
      .Op(kIf, {Src(kConstBool, 1)})
      .Op(kMov, {Dst(kTemp, 0), Src(kConst, 1)})
      .Op(kElse, {})
      .Op(kMov, {Dst(kTemp, 0), Src(kConst, 2)})
      .Op(kEndIf, {})
      .Op(kRep, {Src(kConstInt, 0)})
      .Op(kAdd, {Dst(kTemp, 0, "x"), Src(kTemp, 0), Src(kConst, 0)})
      .Op(kEndRep, {})
      .Op(kLoop, {Src(kLoopCounter, 0), Src(kConstInt, 1)})
      .Op(kAdd, {Dst(kTemp, 0, "z"), Src(kTemp, 0), Src(kConst, 3)})
      .Op(kEndLoop, {})
      .Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)});
}

// vs_3_0 handing over as TEXCOORD0 its relative read c[a0.x + 5] of the c5 it defines,
// (0.75, 0.25, 0, 1): the definition, not the device's register.
inline Code RelativeDefinitionProgram() {
  return Vertex3()
      .Def(4, 0, 0, 0, 0)
      .Def(5, 0.75f, 0.25f, 0.0f, 1.0f)
      .Op(kMova, {Dst(kAddress, 0, "x"), Src(kConst, 4, "x")})
      .Op(kMov, {Dst(kTemp, 0), Src(kConst, 5, "xyzw", 0, true), RegisterBits(kAddress, 0)})
      .Op(kMov, {Dst(kOutput, 1), Src(kTemp, 0)});
}

// A new family's function has to be joined here as well, or the callers of this list will not see
// its cases.
inline std::vector<DrawCase> DrawCases() {
  std::vector<DrawCase> cases = ArithmeticCases();
  // The elements of a braced list are const, so the cases are copied, not moved, behind the
  // arithmetic ones.
  for (const auto& more : {ModifierCases(), TextureCases(), FlowCases()})
    cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

}  // namespace BytecodeCases
