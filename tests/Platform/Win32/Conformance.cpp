// The conformance table: facts of the Direct3D 9 and D3DX subset the game's code may use, one
// line each ("name: observed result") in conformance.txt, in the folder it runs in. The same
// source is built against the stand-in and, with MinGW-w64, against the real API, so that a
// test (WineGameTest.cpp) compares the two programs' lines under Wine, fact by fact: the
// register files and their documented counts, static flow control on the device's integer and
// boolean registers, what programs read and write, vertex declarations and inputs, Clear with
// rectangles, the error codes of each, and D3DX's constant tables of every shape.
//
// Drawn facts draw one quad over the whole 64 x 64 back buffer and read its middle pixel back.
// Their values stay clear of the rounding between two 8-bit levels, so two translations of a
// program give the same levels.
#include "tests/Platform/Win32/Conformance.h"
#include "Platform/D3DX9.h"
#include "Platform/Direct3D9.h"
#include "Platform/Windows.h"
#include "tests/Platform/Win32/ProgramFile.h"
#include "tests/support/ConstantTableWriter.h"
#include "tests/support/DeviceSetup.h"
#include "tests/support/ShaderTokens.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ConstantTableWriter;
using namespace ShaderTokens;
using namespace Direct3D9::Bytecode;

// Makes one device, hands it to a Facts object and runs its groups of probes in a fixed order;
// each probe turns a result code, registers read back or a pixel into text for Fact. Small helpers
// assemble the programs from tokens, and Facts::Draw takes them through creation, binding, drawing
// and reading back. The groups share the device's state, so integer and boolean registers are
// zeroed after use and Draw unbinds what it bound. WinMain opens the output before the first fact,
// and closes it after the last one, which comes from a second device with software vertex
// processing.
constexpr int kSize = 64;
// The background of draws and Clear cases: a call that touches nothing leaves 64 64 64 to be read.
const D3DCOLOR kGrey = D3DCOLOR_XRGB(64, 64, 64);
const D3DCOLOR kRed = D3DCOLOR_XRGB(255, 0, 0);

// Opened by WinMain. Fact writes to it unchecked, so no fact may come before the opening.
std::FILE* output = nullptr;

// The name is what two runs are matched by, so changing one changes the table. Names hold colons
// themselves, as in "Clear: no flags", so the first colon on a line need not end the name.
void Fact(const std::string& name, const std::string& result) {
  std::fprintf(output, "%s: %s\n", name.c_str(), result.c_str());
}

// A result code by its name, where it has one the subset uses.
std::string CodeName(HRESULT code) {
  // Failure codes have the top bit set and are negative as an HRESULT; as unsigned numbers they
  // match the labels below.
  switch (uint32_t(code)) {
    case 0:
      return "D3D_OK";
    case 0x8876086CUL:
      return "D3DERR_INVALIDCALL";
    case 0x8876086AUL:
      return "D3DERR_NOTAVAILABLE";
    case 0x80004005UL:
      return "E_FAIL";
    case 0x80070057UL:
      return "E_INVALIDARG";
    case 0x8007000EUL:
      return "E_OUTOFMEMORY";
    case 0x80004001UL:
      return "E_NOTIMPL";
    case 0x88760B59UL:
      return "D3DXERR_INVALIDDATA";
  }
  // A code without a name here is still written, as eight hex digits, so that two runs can be
  // compared on it.
  char hex[24];
  std::snprintf(hex, sizeof hex, "0x%08x", unsigned(uint32_t(code)));
  return hex;
}

// Goes through double and %g, so bytes print as numbers and not as characters, and whole values
// carry no decimals: {64, 0, 191} gives "64 0 191".
template <class T>
std::string Values(const T* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", double(values[i]));
    text += (i ? " " : "") + std::string(number);
  }
  return text;
}

// The program has no message loop of its own, so this sees only what the system sends during calls
// such as the window's creation.
LRESULT CALLBACK DefaultProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

// Gives null when either the window or the device cannot be made; otherwise the caller owns the
// device's one reference. WinMain calls it twice, the second time for software vertex processing.
IDirect3DDevice9* MakeDevice(IDirect3D9* direct3d,
                             DWORD vertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefaultProcedure;
  windowClass.lpszClassName = "Conformance";
  // The result is not looked at: on the second call the class exists already, and the window can
  // still be made from it.
  RegisterClassExA(&windowClass);
  // kSize is the outer size here, caption included, so the client area is smaller. The back buffer
  // gets its own size from the parameters below.
  HWND window = CreateWindowExA(0, "Conformance", "conformance", WS_CAPTION, 0, 0, kSize, kSize,
                                nullptr, nullptr, nullptr, nullptr);
  D3DPRESENT_PARAMETERS parameters = TestSupport::Presentation(window, kSize, kSize);
  IDirect3DDevice9* device = nullptr;
  if (window == nullptr || FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                         vertexProcessing, &parameters, &device)))
    return nullptr;
  return device;
}

// ---- Programs ------------------------------------------------------------------------------

// ps_3_0 showing TEXCOORD0, the value a vertex program computed.
Code ShowTexcoord() {
  return Code::Pixel(3, 0)
      .Dcl(kTexcoordUsage, 0, Dst(kInput, 0))
      .Op(kMov, {Dst(kColorOut, 0), Src(kInput, 0)});
}

// vs_3_0 placing the quad and handing r0, which `body` computes, over as TEXCOORD0.
Code Vertex3(const Code& body) {
  // Works on a copy, so that one start can be extended into many programs.
  Code code = body;
  // Output 0 is the position and output 1 TEXCOORD0, as Vertex3Start declares them. The moves come
  // last because `body` must have written r0 by then.
  code.Op(kMov, {Dst(kOutput, 0), Src(kInput, 0)}).Op(kMov, {Dst(kOutput, 1), Src(kTemp, 0)});
  return code;
}
// The declarations that Vertex3 relies on. Callers add their own declarations and constants after
// these and before their instructions.
Code Vertex3Start() {
  return Code::Vertex(3, 0)
      .Dcl(kPositionUsage, 0, Dst(kInput, 0))
      .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
      .Dcl(kTexcoordUsage, 0, Dst(kOutput, 1));
}

// vs_3_0 passing the position through and input register 1, declared with `usage` and
// `index`, over as TEXCOORD0, scaled by `scale`.
Code ShowInput(uint32_t usage, uint32_t index, float scale = 1.0f) {
  // Input 0 stays the position, so the quad is placed whatever input 1 holds. The scale brings
  // whole numbers into the visible range: a 16 times 1/64 shows as 0.25.
  return Vertex3(Vertex3Start()
                     .Dcl(usage, index, Dst(kInput, 1))
                     .Def(0, scale, scale, scale, scale)
                     .Op(kMul, {Dst(kTemp, 0), Src(kInput, 1), Src(kConst, 0)}));
}

// r0 must be written, because Vertex3 hands it over; the position serves where the colour does not
// matter.
Code PassPosition3() { return Vertex3(Vertex3Start().Op(kMov, {Dst(kTemp, 0), Src(kInput, 0)})); }

// ps_3_0 writing r0, which `body` computes.
Code Pixel3(const Code& body) {
  // A copy again: the same start is used with several bodies.
  Code code = body;
  code.Op(kMov, {Dst(kColorOut, 0), Src(kTemp, 0)});
  return code;
}

// The 0.25 added by each pass of a loop, and the other values flow control chooses from.
Code FlowStart(Code code) {
  // r0 starts as opaque black, so a body that is skipped altogether shows as 0 0 0, which differs
  // from the grey background. The constants sit at c10 to c14, away from the low registers the
  // facts set on the device.
  return code.Def(10, 0.0f, 0.0f, 0.0f, 1.0f)
      .Def(11, 0.25f, 0.0f, 0.0f, 0.0f)
      .Def(12, 0.0f, 0.75f, 0.0f, 1.0f)
      .Def(13, 0.0f, 0.0f, 0.75f, 1.0f)
      .Def(14, 0.0f, 0.125f, 0.0f, 0.0f)
      .Op(kMov, {Dst(kTemp, 0), Src(kConst, 10)});
}
// if b<n>: green, else blue.
Code IfBool(Code code, uint32_t number) {
  // Either branch replaces the whole of r0, so the pixel names the branch taken: 0 191 0 for true,
  // 0 0 191 for false.
  return code.Op(kIf, {Src(kConstBool, number)})
      .Op(kMov, {Dst(kTemp, 0), Src(kConst, 12)})
      .Op(kElse, {})
      .Op(kMov, {Dst(kTemp, 0), Src(kConst, 13)})
      .Op(kEndIf, {});
}
// rep i<n>: red grows by 0.25 a pass.
Code RepInt(Code code, uint32_t number) {
  // Three passes give 0.75, read back as 191; a count of 0 leaves the black that FlowStart put
  // there.
  return code.Op(kRep, {Src(kConstInt, number)})
      .Op(kAdd, {Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 11)})
      .Op(kEndRep, {});
}
// loop aL, i<n>: green grows by 0.125 a pass.
Code LoopInt(Code code, uint32_t number) {
  // The register holds the count, the start and the step of aL. The body does not read aL, so only
  // the count shows: two passes give 0.25, read back as 64.
  return code.Op(kLoop, {Src(kLoopCounter, 0), Src(kConstInt, number)})
      .Op(kAdd, {Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 14)})
      .Op(kEndLoop, {});
}

// ---- Drawing -------------------------------------------------------------------------------

struct Layout {
  // Facts::Declaration adds the end marker, so more elements can be pushed on until then.
  std::vector<D3DVERTEXELEMENT9> elements;  // without D3DDECL_END
  // Bytes from one vertex to the next: 8 for the position plus the extra data, so 12 with a
  // D3DCOLOR.
  UINT stride;
  // The four vertices of the strip, each `stride` bytes; a float2 position comes first.
  std::vector<uint8_t> vertices;
};

// A size of 0 adds nothing, which is why Quad can pass a null pointer for its extra data.
void Append(std::vector<uint8_t>& bytes, const void* data, size_t size) {
  const uint8_t* from = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), from, from + size);
}

// The quad over the whole target, each vertex followed by `extra`.
Layout QuadWith(const std::vector<D3DVERTEXELEMENT9>& more, const void* extra, UINT extraSize) {
  Layout layout;
  // The position takes bytes 0 to 7, so elements passed in `more` for stream 0 start at offset 8.
  layout.elements = {{0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
  layout.elements.insert(layout.elements.end(), more.begin(), more.end());
  layout.stride = 8 + extraSize;
  // In strip order: top left, top right, bottom left, bottom right.
  const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  // Each corner gets the same extra bytes, so interpolation changes nothing and the middle pixel
  // shows the value itself.
  for (const auto& corner : corners) {
    Append(layout.vertices, corner, 8);
    Append(layout.vertices, extra, extraSize);
  }
  return layout;
}
Layout Quad() { return QuadWith({}, nullptr, 0); }

// The method is fixed to the default; the one fact about an unknown method has to patch its
// element by hand.
D3DVERTEXELEMENT9 Element(WORD stream, WORD offset, BYTE type, BYTE usage, BYTE index) {
  return D3DVERTEXELEMENT9{stream, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

// Holds the device without a reference of its own, so the device must outlive it. A probe that
// fails writes its failure as the fact's result instead of stopping the run, so that both programs
// go on to the following facts.
class Facts {
 public:
  explicit Facts(IDirect3DDevice9* device) : device(device) {}

  // A failed read gives a word instead of numbers, so the fact still gets its line.
  std::string Pixel(int x, int y) {
    uint8_t rgb[3];
    if (!Conformance::ReadPixel(device, x, y, rgb)) return "unreadable";
    return Values(rgb, 3);
  }

  // Adds the end marker to a copy. An empty list therefore passes a marker alone, which is what
  // the "no elements" fact asks about.
  HRESULT Declaration(const std::vector<D3DVERTEXELEMENT9>& elements,
                      IDirect3DVertexDeclaration9** declaration) {
    std::vector<D3DVERTEXELEMENT9> ended = elements;
    ended.push_back(D3DDECL_END());
    return device->CreateVertexDeclaration(ended.data(), declaration);
  }

  // Draws the quad with these programs over a grey target: the draw's code and the middle
  // pixel, or which step failed.
  std::string Draw(const Code& vertex, const Code& pixel, const Layout& layout = Quad(),
                   bool bindStream = true) {
    // Both programs become token blocks up front; these are freed at the end whichever step fails.
    DWORD* vertexTokens = ProgramFile::Read(vertex);
    DWORD* pixelTokens = ProgramFile::Read(pixel);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    std::string result;
    HRESULT code;
    void* memory = nullptr;
    // Each branch's condition performs the next step, so the chain stops at the first failure and
    // its name becomes the result. What was made before then is released below.
    if (FAILED(code = device->CreateVertexShader(vertexTokens, &vertexShader))) {
      result = "CreateVertexShader " + CodeName(code);
    } else if (FAILED(code = device->CreatePixelShader(pixelTokens, &pixelShader))) {
      result = "CreatePixelShader " + CodeName(code);
    } else if (FAILED(code = Declaration(layout.elements, &declaration))) {
      result = "CreateVertexDeclaration " + CodeName(code);
    } else if (FAILED(device->CreateVertexBuffer(UINT(layout.vertices.size()), D3DUSAGE_WRITEONLY,
                                                 0, D3DPOOL_DEFAULT, &buffer, nullptr)) ||
               FAILED(buffer->Lock(0, 0, &memory, 0))) {
      result = "no vertex buffer";
    } else {
      std::memcpy(memory, layout.vertices.data(), layout.vertices.size());
      buffer->Unlock();
      // Grey goes down first, so a refused draw is told from one that drew black.
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
      // Culling and the depth test are switched off, so the quad's winding and depth cannot hide
      // it.
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
      device->SetVertexShader(vertexShader);
      device->SetPixelShader(pixelShader);
      device->SetVertexDeclaration(declaration);
      // With bindStream false the stream keeps its stride but has no buffer, and the draw is made
      // all the same.
      device->SetStreamSource(0, bindStream ? buffer : nullptr, 0, layout.stride);
      device->BeginScene();
      code = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
      device->EndScene();
      // The pixel is read even when the draw was refused, which shows whether it drew something
      // regardless.
      result = CodeName(code) + ", " + Pixel(kSize / 2, kSize / 2);
      // Unbound before the releases below, so that the device keeps none of these objects and the
      // next fact starts with nothing bound.
      device->SetStreamSource(0, nullptr, 0, 0);
      device->SetVertexDeclaration(nullptr);
      device->SetVertexShader(nullptr);
      device->SetPixelShader(nullptr);
    }
    // Objects whose step was not reached are still null here.
    if (buffer) buffer->Release();
    if (declaration) declaration->Release();
    if (pixelShader) pixelShader->Release();
    if (vertexShader) vertexShader->Release();
    std::free(pixelTokens);
    std::free(vertexTokens);
    return result;
  }

  // Each group writes its own facts, and WinMain calls them in this order. The first two read
  // registers as the device starts, so they must stay ahead of groups that write those registers.
  void RegisterFiles();
  void FlowControl();
  void ProgramRegisters();
  void VertexInputs();
  void Clears();
  void Declarations();
  void ShaderCreation();
  void ConstantTables();
  void DeviceCalls();
  void Buffers();
  void TextureFiles();
  void Math();

 private:
  // Kept apart because it can run only once a table has been obtained.
  void ConstantTableFacts(ID3DXConstantTable& table);

  IDirect3DDevice9* device;
  int untouchedMarker = 0;  // where a pointer the call must not set points
};

// ---- The device's register files -------------------------------------------------------------

void Facts::RegisterFiles() {
  // Two registers' worth, all eight values different, so a read-back shows which register each
  // landed in.
  const float floats[8] = {1.5f, -2, 3, 4, 5, 6, 7, 8};
  const int ints[8] = {1, -2, 3, 400, 5, 6, 7, 8};
  // 2 and -1 are true but not 1, so reading them back shows whether the device keeps the value or
  // turns it into 1.
  const BOOL bools[4] = {0, 1, 2, -1};
  struct Stage {
    const char* name;
    UINT floatCount;
    // Member pointers let the vertex and the pixel functions go through the same checks below.
    HRESULT (WINAPI IDirect3DDevice9::*setF)(UINT, const float*, UINT);
    HRESULT (WINAPI IDirect3DDevice9::*getF)(UINT, float*, UINT);
    HRESULT (WINAPI IDirect3DDevice9::*setI)(UINT, const int*, UINT);
    HRESULT (WINAPI IDirect3DDevice9::*getI)(UINT, int*, UINT);
    HRESULT (WINAPI IDirect3DDevice9::*setB)(UINT, const BOOL*, UINT);
    HRESULT (WINAPI IDirect3DDevice9::*getB)(UINT, BOOL*, UINT);
  };
  // The float counts differ, c0 to c255 for vertex programs and c0 to c223 for pixel programs;
  // both have 16 integer and 16 boolean registers.
  const Stage stages[] = {
      {"vertex", 256, &IDirect3DDevice9::SetVertexShaderConstantF,
       &IDirect3DDevice9::GetVertexShaderConstantF, &IDirect3DDevice9::SetVertexShaderConstantI,
       &IDirect3DDevice9::GetVertexShaderConstantI, &IDirect3DDevice9::SetVertexShaderConstantB,
       &IDirect3DDevice9::GetVertexShaderConstantB},
      {"pixel", 224, &IDirect3DDevice9::SetPixelShaderConstantF,
       &IDirect3DDevice9::GetPixelShaderConstantF, &IDirect3DDevice9::SetPixelShaderConstantI,
       &IDirect3DDevice9::GetPixelShaderConstantI, &IDirect3DDevice9::SetPixelShaderConstantB,
       &IDirect3DDevice9::GetPixelShaderConstantB},
  };
  for (const Stage& stage : stages) {
    const std::string f = std::string(stage.name) + " float registers: ";
    const std::string i = std::string(stage.name) + " integer registers: ";
    const std::string b = std::string(stage.name) + " boolean registers: ";
    float floatBack[8] = {};
    int intBack[8] = {};
    BOOL boolBack[4] = {};
    IDirect3DDevice9& d = *device;
    // The highest valid float register: 255 for the vertex stage, 223 for the pixel stage.
    const UINT last = stage.floatCount - 1;

    (d.*stage.getF)(0, floatBack, 1);
    Fact(f + "c0 as the device starts", Values(floatBack, 4));
    Fact(f + "the last two written", CodeName((d.*stage.setF)(last - 1, floats, 2)));
    // The read is a statement of its own, because inside one expression the values could be turned
    // into text before the call had filled them.
    HRESULT code = (d.*stage.getF)(last - 1, floatBack, 2);
    Fact(f + "the last two read back", CodeName(code) + ", " + Values(floatBack, 8));
    // Starts at the last valid register and ends one beyond it.
    Fact(f + "a write past the last", CodeName((d.*stage.setF)(last, floats, 2)));
    (d.*stage.getF)(last, floatBack, 1);
    // Tells a refused write from a cut-off one: the last register was given 5 6 7 8, and a write
    // cut off at the end would leave 1.5 -2 3 4.
    Fact(f + "the last after a write past it", Values(floatBack, 4));
    Fact(f + "a read past the last", CodeName((d.*stage.getF)(last, floatBack, 2)));
    Fact(f + "a write starting past the last", CodeName((d.*stage.setF)(last + 1, floats, 1)));
    // A count of 0 at a valid start, so only the empty range is in question.
    Fact(f + "no registers at 0", CodeName((d.*stage.setF)(0, floats, 0)));

    (d.*stage.getI)(0, intBack, 1);
    Fact(i + "i0 as the device starts", Values(intBack, 4));
    // i14 is given 1 -2 3 400 and i15 is given 5 6 7 8; the negative and the large number show
    // that nothing is squeezed into a byte.
    Fact(i + "i14 and i15 written", CodeName((d.*stage.setI)(14, ints, 2)));
    code = (d.*stage.getI)(14, intBack, 2);
    Fact(i + "i14 and i15 read back", CodeName(code) + ", " + Values(intBack, 8));
    Fact(i + "a write past i15", CodeName((d.*stage.setI)(15, ints, 2)));
    (d.*stage.getI)(15, intBack, 1);
    // The same test as for the floats: 5 6 7 8 if the write was refused whole, 1 -2 3 400 if its
    // first half went through.
    Fact(i + "i15 after a write past it", Values(intBack, 4));
    Fact(i + "a write at i16", CodeName((d.*stage.setI)(16, ints, 1)));
    Fact(i + "a read past i15", CodeName((d.*stage.getI)(15, intBack, 2)));

    (d.*stage.getB)(0, boolBack, 1);
    Fact(b + "b0 as the device starts", Values(boolBack, 1));
    Fact(b + "b12 to b15 written", CodeName((d.*stage.setB)(12, bools, 4)));
    code = (d.*stage.getB)(12, boolBack, 4);
    Fact(b + "b12 to b15 read back", CodeName(code) + ", " + Values(boolBack, 4));
    // Starts at the second value, a 1, where b15 was last given -1.
    Fact(b + "a write past b15", CodeName((d.*stage.setB)(15, bools + 1, 2)));
    (d.*stage.getB)(15, boolBack, 1);
    Fact(b + "b15 after a write past it", Values(boolBack, 1));
    Fact(b + "a write at b16", CodeName((d.*stage.setB)(16, bools, 1)));
    Fact(b + "a read past b15", CodeName((d.*stage.getB)(15, boolBack, 2)));
    // Zeroes the integer and boolean registers written above, so that no later program sees them.
    const int zeros[8] = {};
    const BOOL falses[4] = {};
    (d.*stage.setI)(14, zeros, 2);
    (d.*stage.setB)(12, falses, 4);
  }
}

// ---- Static flow control on the device's registers --------------------------------------------

void Facts::FlowControl() {
  const Code pass = PassPosition3();
  // The helpers take a program by value, so this start is reused unchanged by each pixel fact.
  const Code pixelStart = FlowStart(Code::Pixel(3, 0));
  const BOOL on = TRUE, off = FALSE;
  // An integer register reads as count, start and step. rep uses only the count, so `three` means
  // three passes; `loop` means two, with aL starting at 1.
  const int three[4] = {3, 0, 0, 0}, loop[4] = {2, 1, 1, 0}, zero[4] = {};

  // Must stay ahead of the first write to b0, or it would no longer show the starting value.
  Fact("ps_3_0 if b0, as the device starts", Draw(pass, Pixel3(IfBool(pixelStart, 0))));
  device->SetPixelShaderConstantB(0, &on, 1);
  Fact("ps_3_0 if b0, the device's b0 true", Draw(pass, Pixel3(IfBool(pixelStart, 0))));
  // The two sources disagree on purpose: green means the device's true was used, blue the
  // program's own false.
  Fact("ps_3_0 if b0, the program's defb b0 false over the device's true",
       Draw(pass, Pixel3(IfBool(Code(pixelStart).Defb(0, false), 0))));
  device->SetPixelShaderConstantB(0, &off, 1);
  // i0 has not been written yet, so this shows the count a fresh device gives.
  Fact("ps_3_0 rep i0, as the device starts", Draw(pass, Pixel3(RepInt(pixelStart, 0))));
  device->SetPixelShaderConstantI(0, three, 1);
  Fact("ps_3_0 rep i0, the device's i0 = 3", Draw(pass, Pixel3(RepInt(pixelStart, 0))));
  // One pass reads back as 64 in red and three as 191, so the pixel names the register value that
  // won.
  Fact("ps_3_0 rep i0, the program's defi i0 = 1 over the device's 3",
       Draw(pass, Pixel3(RepInt(Code(pixelStart).Defi(0, 1, 0, 0, 0), 0))));
  device->SetPixelShaderConstantI(1, loop, 1);
  Fact("ps_3_0 loop aL, i1, the device's i1 = (2, 1, 1)",
       Draw(pass, Pixel3(LoopInt(pixelStart, 1))));
  // Both counts go back to 0 before the vertex programs are tried.
  device->SetPixelShaderConstantI(0, zero, 1);
  device->SetPixelShaderConstantI(1, zero, 1);

  const Code show = ShowTexcoord();
  // The same instructions in a vertex program: r0 travels to the pixel as TEXCOORD0, and the
  // quad's four equal values survive interpolation.
  const Code vertexStart = FlowStart(Vertex3Start());
  device->SetVertexShaderConstantB(3, &on, 1);
  Fact("vs_3_0 if b3, the device's b3 true", Draw(Vertex3(IfBool(vertexStart, 3)), show));
  // b2 is left unset beside b3, which is true, so a mix-up of register numbers would show as
  // green.
  Fact("vs_3_0 if b2, the device's b2 false", Draw(Vertex3(IfBool(vertexStart, 2)), show));
  device->SetVertexShaderConstantB(3, &off, 1);
  device->SetVertexShaderConstantI(2, three, 1);
  Fact("vs_3_0 rep i2, the device's i2 = 3", Draw(Vertex3(RepInt(vertexStart, 2)), show));
  // Overwrites the three passes of the fact before, so this loop makes two.
  device->SetVertexShaderConstantI(2, loop, 1);
  Fact("vs_3_0 loop aL, i2, the device's i2 = (2, 1, 1)",
       Draw(Vertex3(LoopInt(vertexStart, 2)), show));
  device->SetVertexShaderConstantI(2, zero, 1);
  // The pixel program's registers are not the vertex program's.
  device->SetPixelShaderConstantI(2, three, 1);
  // Were the two stages to share registers, red would read 191; kept apart, the vertex program's
  // count is 0 and the quad stays black.
  Fact("vs_3_0 rep i2, only the pixel program's i2 = 3",
       Draw(Vertex3(RepInt(vertexStart, 2)), show));
  device->SetPixelShaderConstantI(2, zero, 1);

  // vs_2_0 has static flow control too: its outputs are oPos and oT0.
  device->SetVertexShaderConstantI(0, three, 1);
  device->SetVertexShaderConstantB(0, &on, 1);
  // Version 2 has no declared outputs, so the moves to oPos and oT0 are added by hand instead of
  // through Vertex3.
  const Code vertex2 = FlowStart(Code::Vertex(2, 0).Dcl(kPositionUsage, 0, Dst(kInput, 0)));
  Code rep2 = RepInt(vertex2, 0);
  rep2.Op(kMov, {Dst(kRasterizerOut, 0), Src(kInput, 0)})
      .Op(kMov, {Dst(kOutput, 0), Src(kTemp, 0)});
  Code if2 = IfBool(vertex2, 0);
  if2.Op(kMov, {Dst(kRasterizerOut, 0), Src(kInput, 0)}).Op(kMov, {Dst(kOutput, 0), Src(kTemp, 0)});
  // The version 2 way to show a texture coordinate: t0 is declared and moved to the colour.
  const Code showTexture2 =
      Code::Pixel(2, 0).Dcl(0, 0, Dst(kTexture, 0)).Op(kMov, {Dst(kColorOut, 0), Src(kTexture, 0)});
  Fact("vs_2_0 rep i0, the device's i0 = 3", Draw(rep2, showTexture2));
  Fact("vs_2_0 if b0, the device's b0 true", Draw(if2, showTexture2));
  // Zeroed again, since the constant table facts use the low integer and boolean registers too.
  device->SetVertexShaderConstantI(0, zero, 1);
  device->SetVertexShaderConstantB(0, &off, 1);
}

// ---- What programs read and write ------------------------------------------------------------

void Facts::ProgramRegisters() {
  // c5 is defined by the program and set on the device: a plain read and a relative one.
  const float deviceC5[4] = {0.25f, 0.75f, 0.0f, 1.0f}, deviceC6[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  // The device's c5 and the program's c5 hold red and green the other way round: 64 191 0 means
  // the device's value was read, 191 64 0 the program's.
  device->SetVertexShaderConstantF(5, deviceC5, 1);
  device->SetVertexShaderConstantF(6, deviceC6, 1);
  device->SetPixelShaderConstantF(5, deviceC5, 1);
  // c4 is zero and only feeds a0.x, so c[a0.x + 5] is c5 itself, reached through the address
  // register.
  const Code defined3 = Vertex3Start().Def(4, 0, 0, 0, 0).Def(5, 0.75f, 0.25f, 0.0f, 1.0f);
  Fact("vs_3_0 reads c5, which it defines",
       Draw(Vertex3(Code(defined3).Op(kMov, {Dst(kTemp, 0), Src(kConst, 5)})), ShowTexcoord()));
  // A relative source takes one token more: the flag on c5 says that an address register follows,
  // and RegisterBits supplies it.
  Fact("vs_3_0 reads c[a0.x + 5], which it defines",
       Draw(Vertex3(Code(defined3)
                        .Op(kMova, {Dst(kAddress, 0, "x"), Src(kConst, 4, "x")})
                        .Op(kMov, {Dst(kTemp, 0), Src(kConst, 5, "xyzw", 0, true),
                                   RegisterBits(kAddress, 0)})),
            ShowTexcoord()));
  // The program defines c4 and c5 but not c6, so this shows that relative reads still reach the
  // device's registers: 0 64 191.
  Fact("vs_3_0 reads c[a0.x + 6], which only the device sets",
       Draw(Vertex3(Code(defined3)
                        .Op(kMova, {Dst(kAddress, 0, "x"), Src(kConst, 4, "x")})
                        .Op(kMov, {Dst(kTemp, 0), Src(kConst, 6, "xyzw", 0, true),
                                   RegisterBits(kAddress, 0)})),
            ShowTexcoord()));
  // The same relative read in version 2, where the result leaves through oT0.
  Code relative2 =
      Code::Vertex(2, 0)
          .Dcl(kPositionUsage, 0, Dst(kInput, 0))
          .Def(4, 0, 0, 0, 0)
          .Def(5, 0.75f, 0.25f, 0.0f, 1.0f)
          .Op(kMova, {Dst(kAddress, 0, "x"), Src(kConst, 4, "x")})
          .Op(kMov, {Dst(kRasterizerOut, 0), Src(kInput, 0)})
          .Op(kMov, {Dst(kOutput, 0), Src(kConst, 5, "xyzw", 0, true), RegisterBits(kAddress, 0)});
  const Code showTexture2 =
      Code::Pixel(2, 0).Dcl(0, 0, Dst(kTexture, 0)).Op(kMov, {Dst(kColorOut, 0), Src(kTexture, 0)});
  Fact("vs_2_0 reads c[a0.x + 5], which it defines", Draw(relative2, showTexture2));
  // The loop makes one pass with aL starting at 5, so c[aL + 0] is c5. The pixel stage's own c5
  // was set on the device above and holds the other colour.
  Fact("ps_3_0 reads c[aL + 0] at aL = 5, c5 which it defines",
       Draw(PassPosition3(), Pixel3(Code::Pixel(3, 0)
                                        .Def(5, 0.75f, 0.25f, 0.0f, 1.0f)
                                        .Defi(0, 1, 5, 1, 0)
                                        .Op(kLoop, {Src(kLoopCounter, 0), Src(kConstInt, 0)})
                                        .Op(kMov, {Dst(kTemp, 0), Src(kConst, 0, "xyzw", 0, true),
                                                   RegisterBits(kLoopCounter, 0)})
                                        .Op(kEndLoop, {}))));
  // Sets c5 and c6 back to zero in the stages that were written.
  const float zeros[4] = {};
  device->SetVertexShaderConstantF(5, zeros, 1);
  device->SetVertexShaderConstantF(6, zeros, 1);
  device->SetPixelShaderConstantF(5, zeros, 1);

  // Colours above 1 and below 0 written by a vertex program, halved and lifted by the pixel
  // program: 0.125 v + 0.25.
  const float outside[4] = {3.0f, -1.0f, 0.5f, 1.0f};
  // One value goes out both as a colour and as a texture coordinate, so the two facts below differ
  // only in the register the pixel program reads.
  const Code vertex2 = Code::Vertex(2, 0)
                           .Dcl(kPositionUsage, 0, Dst(kInput, 0))
                           .Def(0, outside[0], outside[1], outside[2], outside[3])
                           .Op(kMov, {Dst(kRasterizerOut, 0), Src(kInput, 0)})
                           .Op(kMov, {Dst(kAttributeOut, 0), Src(kConst, 0)})
                           .Op(kMov, {Dst(kOutput, 0), Src(kConst, 0)});
  // Brings the values into the visible range so that clamping shows: 3 gives 0.625 or 159, but 96
  // if it was first cut to 1; -1 gives 0.125 or 32, but 64 if it was cut to 0.
  const Code lift2 =
      Code::Pixel(2, 0).Def(1, 0.125f, 0.125f, 0.125f, 0.125f).Def(2, 0.25f, 0.25f, 0.25f, 1.0f);
  Fact("vs_2_0 oD0 of (3, -1, 0.5) seen by ps_2_0",
       Draw(vertex2,
            Code(lift2)
                .Dcl(0, 0, Dst(kInput, 0))
                .Op(kMad, {Dst(kColorOut, 0), Src(kInput, 0), Src(kConst, 1), Src(kConst, 2)})));
  Fact("vs_2_0 oT0 of (3, -1, 0.5) seen by ps_2_0",
       Draw(vertex2,
            Code(lift2)
                .Dcl(0, 0, Dst(kTexture, 0))
                .Op(kMad, {Dst(kColorOut, 0), Src(kTexture, 0), Src(kConst, 1), Src(kConst, 2)})));
  // Version 3 has no separate colour outputs: output 1 is a general register declared as COLOR0,
  // so the question of clamping is asked again.
  const Code vertex3 = Code::Vertex(3, 0)
                           .Dcl(kPositionUsage, 0, Dst(kInput, 0))
                           .Dcl(kPositionUsage, 0, Dst(kOutput, 0))
                           .Dcl(kColorUsage, 0, Dst(kOutput, 1))
                           .Def(0, outside[0], outside[1], outside[2], outside[3])
                           .Op(kMov, {Dst(kOutput, 0), Src(kInput, 0)})
                           .Op(kMov, {Dst(kOutput, 1), Src(kConst, 0)});
  Fact("vs_3_0 COLOR0 of (3, -1, 0.5) seen by ps_3_0",
       Draw(vertex3,
            Code::Pixel(3, 0)
                .Dcl(kColorUsage, 0, Dst(kInput, 0))
                .Def(1, 0.125f, 0.125f, 0.125f, 0.125f)
                .Def(2, 0.25f, 0.25f, 0.25f, 1.0f)
                .Op(kMad, {Dst(kColorOut, 0), Src(kInput, 0), Src(kConst, 1), Src(kConst, 2)})));
}

// ---- Vertex inputs ---------------------------------------------------------------------------

void Facts::VertexInputs() {
  // Red 255, green 64, blue 0. In memory the blue byte comes first, so a reader that takes the
  // bytes in plain order would show red and blue exchanged.
  const D3DCOLOR color = D3DCOLOR_ARGB(255, 255, 64, 0);
  struct Input {
    const char* name;
    BYTE type, usage, index;
    // The raw bytes of one element, copied behind the position of each vertex.
    std::vector<uint8_t> value;
    // Multiplied in by the vertex program; 1 for inputs that already lie between 0 and 1.
    float scale;
  };
  // The sized vectors are only room for the copies below; the two UBYTE4 ones are written out as
  // bytes.
  std::vector<uint8_t> colorBytes(4), ubyte4 = {8, 16, 24, 32}, float4(16), short4(8), ushort4n(8),
                                      short4n(8), half4(8), ubyte4n = {64, 128, 192, 255};
  std::memcpy(colorBytes.data(), &color, 4);
  const float quarters[4] = {0.25f, 0.75f, 1.0f, 1.0f};
  std::memcpy(float4.data(), quarters, 16);
  // The first set is not normalised: times 1/32 it gives 0.125, 0.25 and -0.25, the last showing
  // as 0. The second is divided by 32767 and gives about 0.125, 0.25 and 0.75.
  const int16_t shorts[4] = {4, 8, -8, 32}, signedNormals[4] = {4096, 8192, 24576, 32767};
  // Divided by 65535 these give about 0.125, 0.25 and 0.75, the same colours as the signed set.
  const uint16_t unsignedNormals[4] = {8192, 16384, 49152, 65535};
  const uint16_t halves[4] = {0x3400, 0x3A00, 0x3C00, 0x3C00};  // 0.25, 0.75, 1, 1
  std::memcpy(short4.data(), shorts, 8);
  std::memcpy(short4n.data(), signedNormals, 8);
  std::memcpy(ushort4n.data(), unsignedNormals, 8);
  std::memcpy(half4.data(), halves, 8);
  // D3DCOLOR and UBYTE4 appear under several usages, because the order of their bytes must follow
  // the element's type and not the usage it is bound to.
  const Input inputs[] = {
      {"a D3DCOLOR as COLOR0", D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, colorBytes, 1},
      {"a D3DCOLOR as COLOR1", D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, colorBytes, 1},
      {"a D3DCOLOR as TEXCOORD1", D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_TEXCOORD, 1, colorBytes, 1},
      {"a D3DCOLOR as NORMAL0", D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_NORMAL, 0, colorBytes, 1},
      {"a UBYTE4 (8, 16, 24) as COLOR0, times 1/64", D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_COLOR, 0,
       ubyte4, 1.0f / 64},
      {"a UBYTE4 (8, 16, 24) as TEXCOORD1, times 1/64", D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_TEXCOORD,
       1, ubyte4, 1.0f / 64},
      {"a FLOAT4 as COLOR0", D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_COLOR, 0, float4, 1},
      {"a FLOAT4 as POSITION1", D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 1, float4, 1},
      {"a FLOAT4 as TEXCOORD7", D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 7, float4, 1},
      {"a FLOAT4 as BLENDWEIGHT0", D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0, float4, 1},
      {"a SHORT4 (4, 8, -8) as TEXCOORD0, times 1/32", D3DDECLTYPE_SHORT4, D3DDECLUSAGE_TEXCOORD, 0,
       short4, 1.0f / 32},
      {"a UBYTE4N as TEXCOORD0", D3DDECLTYPE_UBYTE4N, D3DDECLUSAGE_TEXCOORD, 0, ubyte4n, 1},
      {"a SHORT4N as TEXCOORD0", D3DDECLTYPE_SHORT4N, D3DDECLUSAGE_TEXCOORD, 0, short4n, 1},
      {"a USHORT4N as TEXCOORD0", D3DDECLTYPE_USHORT4N, D3DDECLUSAGE_TEXCOORD, 0, ushort4n, 1},
      {"a FLOAT16_4 as TEXCOORD0", D3DDECLTYPE_FLOAT16_4, D3DDECLUSAGE_TEXCOORD, 0, half4, 1},
  };
  // The element sits at offset 8, right behind the float2 position, and the program declares the
  // same usage and index, which is how the two are matched.
  for (const Input& input : inputs)
    Fact(std::string("vertex input: ") + input.name,
         Draw(ShowInput(input.usage, input.index, input.scale), ShowTexcoord(),
              QuadWith({Element(0, 8, input.type, input.usage, input.index)}, input.value.data(),
                       UINT(input.value.size()))));

  // A second stream the declaration names but no program reads, with no buffer set.
  Layout unread = Quad();
  // Only the declaration grows. The vertices and the stride stay those of stream 0, and Draw sets
  // no buffer for stream 1.
  unread.elements.push_back(Element(1, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1));
  Fact("vertex input: an unread stream without a buffer",
       Draw(PassPosition3(), ShowTexcoord(), unread));
  // Here the missing buffer belongs to the input that the program does read.
  Fact("vertex input: the position's stream without a buffer",
       Draw(PassPosition3(), ShowTexcoord(), Quad(), false));
}

// ---- Clear -----------------------------------------------------------------------------------

void Facts::Clears() {
  struct Case {
    const char* name;
    // Kept apart from the list's length, so that a count without a list and a list without a count
    // can both be passed.
    DWORD count;
    std::vector<D3DRECT> rectangles;  // none: a null list
    DWORD flags;
  };
  // The first cases move one edge at a time around the probe points; the last three vary only the
  // flags.
  const Case cases[] = {
      {"the whole target", 0, {}, D3DCLEAR_TARGET},
      {"one rectangle (8, 8)-(40, 40)", 1, {{8, 8, 40, 40}}, D3DCLEAR_TARGET},
      {"a rectangle with x1 > x2", 1, {{40, 8, 8, 40}}, D3DCLEAR_TARGET},
      {"a rectangle with y1 > y2", 1, {{8, 40, 40, 8}}, D3DCLEAR_TARGET},
      {"an empty rectangle", 1, {{8, 8, 8, 40}}, D3DCLEAR_TARGET},
      {"a rectangle past the target's edges", 1, {{24, 24, 100, 100}}, D3DCLEAR_TARGET},
      {"a rectangle wholly outside", 1, {{100, 100, 200, 200}}, D3DCLEAR_TARGET},
      {"a rectangle with negative corners", 1, {{-20, -20, 40, 40}}, D3DCLEAR_TARGET},
      {"two rectangles", 2, {{0, 0, 20, 20}, {44, 44, 64, 64}}, D3DCLEAR_TARGET},
      {"a count of 0 with a list", 0, {{0, 0, 20, 20}}, D3DCLEAR_TARGET},
      {"a count of 1 with no list", 1, {}, D3DCLEAR_TARGET},
      {"no flags", 0, {}, 0},
      {"the stencil, with no stencil buffer", 0, {}, D3DCLEAR_TARGET | D3DCLEAR_STENCIL},
      {"an unknown flag", 0, {}, D3DCLEAR_TARGET | 0x100},
  };
  for (const Case& c : cases) {
    // Repaints the whole target, so red in the four pixels below comes from the tested call alone.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kGrey, 1.0f, 0);
    // An empty list is passed as null. For the rectangle (8, 8)-(40, 40), the points (10, 10) and
    // (30, 30) should turn red while (50, 50) and (2, 60) stay grey; with two rectangles it is
    // (10, 10) and (50, 50).
    const HRESULT code = device->Clear(
        c.count, c.rectangles.empty() ? nullptr : c.rectangles.data(), c.flags, kRed, 1.0f, 0);
    // Inside the first rectangle's corner, inside the second, and in neither.
    Fact(std::string("Clear: ") + c.name, CodeName(code) + ", at (10, 10) " + Pixel(10, 10) +
                                              ", at (30, 30) " + Pixel(30, 30) + ", at (50, 50) " +
                                              Pixel(50, 50) + ", at (2, 60) " + Pixel(2, 60));
  }
}

// ---- Vertex declarations ----------------------------------------------------------------------

void Facts::Declarations() {
  // A float3 ends at byte 12, which is where the second element of most cases starts.
  const D3DVERTEXELEMENT9 position = Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
  struct Case {
    const char* name;
    std::vector<D3DVERTEXELEMENT9> elements;
  };
  // All but the first two cases pair the valid position with a second element, so the answer turns
  // on that element or on the order of the two.
  const Case cases[] = {
      {"a position", {position}},
      {"no elements", {}},
      {"two elements of one usage and index",
       {position, Element(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0)}},
      {"two streams", {position, Element(1, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)}},
      {"stream 15", {position, Element(15, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)}},
      {"stream 16", {position, Element(16, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)}},
      {"an unknown type", {position, Element(0, 12, 30, D3DDECLUSAGE_TEXCOORD, 0)}},
      {"an offset that is no multiple of 4",
       {position, Element(0, 13, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)}},
      {"an unknown usage", {position, Element(0, 12, D3DDECLTYPE_FLOAT2, 20, 0)}},
      {"TEXCOORD15", {position, Element(0, 12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 15)}},
      {"a COLOR of FLOAT3", {position, Element(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_COLOR, 0)}},
      {"a COLOR of UBYTE4", {position, Element(0, 12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_COLOR, 0)}},
      {"POSITION1", {position, Element(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 1)}},
      {"elements out of offset order",
       {Element(0, 12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0), position}},
      {"elements out of stream order",
       {Element(1, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0), position}},
  };
  for (const Case& c : cases) {
    // Starts as null, so that the line can say whether an object was made as well as which code
    // came back.
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const HRESULT code = Declaration(c.elements, &declaration);
    Fact(std::string("CreateVertexDeclaration: ") + c.name,
         CodeName(code) + (declaration ? ", made" : ", none"));
    if (declaration) declaration->Release();
  }
  // Built by hand with its own end marker, because Element offers no way to choose a method.
  D3DVERTEXELEMENT9 withMethod[] = {position, D3DDECL_END()};
  withMethod[0].Method = 7;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  Fact("CreateVertexDeclaration: an unknown method",
       CodeName(device->CreateVertexDeclaration(withMethod, &declaration)));
  if (declaration) declaration->Release();
  // The elements are valid, so the missing place for the result is all that is asked about.
  const D3DVERTEXELEMENT9 ended[] = {position, D3DDECL_END()};
  Fact("CreateVertexDeclaration: no place for the result",
       CodeName(device->CreateVertexDeclaration(ended, nullptr)));
  Fact("SetVertexDeclaration: null", CodeName(device->SetVertexDeclaration(nullptr)));
}

// ---- Creating programs -----------------------------------------------------------------------

void Facts::ShaderCreation() {
  const struct {
    const char* name;
    Code code;
    // Chooses the call, not the kind of program, so that a pixel program can be passed to
    // CreateVertexShader and the other way round.
    bool pixel;
  } cases[] = {
      {"CreateVertexShader: vs_3_0", PassPosition3(), false},
      {"CreateVertexShader: a ps_3_0", ShowTexcoord(), false},
      {"CreatePixelShader: a vs_3_0", PassPosition3(), true},
      {"CreatePixelShader: ps_3_0", ShowTexcoord(), true},
      {"CreatePixelShader: ps_2_0",
       Code::Pixel(2, 0).Def(0, 1, 0, 0, 1).Op(kMov, {Dst(kColorOut, 0), Src(kConst, 0)}), true},
      {"CreateVertexShader: vs_3_0 writing no position",
       Code::Vertex(3, 0)
           .Dcl(kTexcoordUsage, 0, Dst(kOutput, 0))
           .Def(0, 1, 0, 0, 1)
           .Op(kMov, {Dst(kOutput, 0), Src(kConst, 0)}),
       false},
  };
  // Only the result code is recorded; whatever was made is released at once and its tokens are
  // freed.
  for (const auto& c : cases) {
    DWORD* tokens = ProgramFile::Read(c.code);
    HRESULT code;
    if (c.pixel) {
      IDirect3DPixelShader9* shader = nullptr;
      code = device->CreatePixelShader(tokens, &shader);
      if (shader) shader->Release();
    } else {
      IDirect3DVertexShader9* shader = nullptr;
      code = device->CreateVertexShader(tokens, &shader);
      if (shader) shader->Release();
    }
    Fact(c.name, CodeName(code));
    std::free(tokens);
  }
  IDirect3DVertexShader9* shader = nullptr;
  // No tokens at all, so the answer comes from the argument check alone.
  Fact("CreateVertexShader: null", CodeName(device->CreateVertexShader(nullptr, &shader)));
}

// ---- D3DX constant tables --------------------------------------------------------------------

void Facts::ConstantTables() {
  // The shapes name a class, a type, rows, columns, elements and members. A struct's columns are
  // the sum of its members': `pair` has 8 for two float4 members, and its 2 elements make 16
  // floats.
  const TypeShape float4{kVector, kFloatType, 1, 4, 1, {}};
  const TypeShape float2{kVector, kFloatType, 1, 2, 1, {}};
  const TypeShape scalar{kScalar, kFloatType, 1, 1, 1, {}};
  const TypeShape pair{kStruct, kVoidType, 1, 8, 2, {{"a", float4}, {"b", float4}}};
  // Each entry gives a name, a register set, the first register and the count, the type, and the
  // default values if there are any. The float constants lie side by side from c0 to c29 without
  // overlapping, so a write that spills over shows in a neighbour.
  const std::vector<ConstantShape> constants = {
      {"lights",
       kFloat4Set,
       0,
       3,
       {kVector, kFloatType, 1, 4, 3, {}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"s",
       kFloat4Set,
       3,
       2,
       {kStruct, kVoidType, 1, 6, 1, {{"colour", float4}, {"offset", float2}}},
       {0.5f, 0.25f, 0.75f, 1, 2, 3, 0, 0}},
      {"m", kFloat4Set, 5, 4, {kMatrixRows, kFloatType, 4, 4, 1, {}}, {}},
      {"k", kFloat4Set, 9, 1, {kScalar, kIntType, 1, 1, 1, {}}, {}},
      {"bf", kFloat4Set, 10, 1, {kScalar, kBoolType, 1, 1, 1, {}}, {}},
      {"q", kFloat4Set, 11, 4, pair, {}},
      {"n", kInt4Set, 0, 1, {kScalar, kIntType, 1, 1, 1, {}}, {}},
      {"flag", kBoolSet, 0, 1, {kScalar, kBoolType, 1, 1, 1, {}}, {}},
      {"tex", kSamplerSet, 2, 1, {kObject, kSampler2dType, 1, 1, 1, {}}, {}},
      {"mc",
       kFloat4Set,
       15,
       4,
       {kMatrixColumns, kFloatType, 4, 4, 1, {}},
       {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1}},
      {"ma", kFloat4Set, 19, 8, {kMatrixColumns, kFloatType, 4, 4, 2, {}}, {}},
      {"counts",
       kInt4Set,
       1,
       2,
       {kVector, kIntType, 1, 4, 2, {}},
       IntegerImage({3, 1, 1, 0, 5, 2, 1, 0})},
      {"flags",
       kBoolSet,
       1,
       2,
       {kScalar, kBoolType, 1, 1, 2, {}},
       IntegerImage({1, 0, 0, 0, 1, 0, 0, 0})},
      {"ns",
       kFloat4Set,
       27,
       3,
       {kStruct,
        kVoidType,
        1,
        7,
        1,
        {{"x", float4}, {"inner", {kStruct, kVoidType, 1, 3, 1, {{"y", float2}, {"z", scalar}}}}}},
       {1, 2, 3, 4, 5, 6, 0, 0, 7, 0, 0, 0}},
  };
  // The table travels as a comment block inside the program, placed after the declarations and
  // before the first instruction.
  const Code program = Vertex3(Vertex3Start()
                                   .Comment(ConstantTableWords(constants, 0xFFFE0300u, "vs_3_0"))
                                   .Op(kMov, {Dst(kTemp, 0), Src(kInput, 0)}));
  DWORD* tokens = ProgramFile::Read(program);
  ID3DXConstantTable* table = nullptr;
  const HRESULT got = D3DXGetShaderConstantTable(tokens, &table);
  // Written before the null check, so a refused table still leaves its line.
  Fact("D3DXGetShaderConstantTable: a table of every shape", CodeName(got));
  if (table != nullptr) {
    ConstantTableFacts(*table);
    table->Release();
  }
  // The tokens outlive the table that was read from them.
  std::free(tokens);

  // Compilers other than the standard one write tables that reach past their comment block:
  // one offset of the table placed just past it, on the program's next token.
  const std::vector<uint32_t> words = ConstantTableWords(constants, 0xFFFE0300u, "vs_3_0");
  // Offsets in the table count from the word after "CTAB", so that word is left out of the size: a
  // block of 101 words has 400 bytes of table, and offset 400 is the first byte past it.
  const uint32_t pastTheBlock = uint32_t((words.size() - 1) * 4);
  // Words of the block: "CTAB", then the header; the first constant's info at byte 28.
  const struct {
    const char* name;
    // Counts the "CTAB" word as 0, so byte 28 of the table, seven words on, is word 1 + 7.
    size_t word;
    uint32_t value;
  } reaching[] = {{"a header's size past the comment block", 1, pastTheBlock + 64},
                  {"a creator past the comment block", 2, pastTheBlock},
                  {"a constant's name past the comment block", 1 + 7, pastTheBlock},
                  {"a constant's type past the comment block", 1 + 7 + 3, pastTheBlock},
                  {"a constant's default past the comment block", 1 + 7 + 4, pastTheBlock}};
  for (const auto& reach : reaching) {
    // A fresh copy for each case, so that only one word at a time is wrong.
    std::vector<uint32_t> patched = words;
    patched[reach.word] = reach.value;
    DWORD* tokens = ProgramFile::Read(
        Vertex3(Vertex3Start().Comment(patched).Op(kMov, {Dst(kTemp, 0), Src(kInput, 0)})));
    ID3DXConstantTable* reached = nullptr;
    std::string result = CodeName(D3DXGetShaderConstantTable(tokens, &reached));
    D3DXCONSTANTTABLE_DESC description{};
    // The details are asked for only when the table was accepted; otherwise the line holds just
    // the code.
    if (reached && SUCCEEDED(reached->GetDesc(&description))) {
      D3DXCONSTANT_DESC first{};
      // Room for one description; the call writes back how many there are.
      UINT count = 1;
      const bool described =
          SUCCEEDED(reached->GetConstantDesc(reached->GetConstant(nullptr, 0), &first, &count));
      // Only the creator's length is written, since the patched offset leads into the program's
      // tokens and the bytes there need not be printable.
      result += ", " + std::to_string(description.Constants) + " constants, creator of " +
                std::to_string(description.Creator ? std::strlen(description.Creator) : 0) +
                " bytes, the first constant " +
                (described ? std::string(first.Name ? first.Name : "(no name)") + ", class " +
                                 std::to_string(int(first.Class)) +
                                 (first.DefaultValue ? ", a default" : ", no default")
                           : "not described");
    }
    Fact(std::string("D3DXGetShaderConstantTable: ") + reach.name, result);
    if (reached) reached->Release();
    std::free(tokens);
  }

  // The same kind of program without the comment block.
  DWORD* bare = ProgramFile::Read(PassPosition3());
  // An address that is neither null nor a table. It is only compared, never followed, and it tells
  // a call that stores null from one that leaves the pointer alone.
  ID3DXConstantTable* untouched = reinterpret_cast<ID3DXConstantTable*>(&untouchedMarker);
  ID3DXConstantTable* none = untouched;
  // Called ahead of the Fact, because the text depends on what the call does to `none`.
  const HRESULT missing = D3DXGetShaderConstantTable(bare, &none);
  Fact("D3DXGetShaderConstantTable: a program without a table",
       CodeName(missing) + ", " +
           (none == nullptr     ? "null"
            : none == untouched ? "the pointer unchanged"
                                : "a table"));
  // Only a real table may be released; the marker is no object.
  if (none != nullptr && none != untouched) none->Release();
  std::free(bare);
}

// Looks constants up by name, by index and by element, then uses the vertex registers as a
// recorder: zero them, make one write through the table, and read back the constant's range. A
// write that goes too far, too short or to the wrong register shows in the numbers.
void Facts::ConstantTableFacts(ID3DXConstantTable& table) {
  // Mixes names that exist with near misses: lights[3] and q[2].b are one past the end, s.none is
  // no member, and k[0] puts an index on a single value.
  const char* const names[] = {"lights",  "lights[1]", "lights[3]", "s",         "s.offset",
                               "s.none",  "m",         "m[0]",      "k[0]",      "q[1].b",
                               "q[2].b",  "q[1]",      "n",         "flag",      "tex",
                               "nothing", "ma[1]",     "ma[1][0]",  "counts[1]", "flags[1]"};
  for (const char* name : names)
    Fact(std::string("GetConstantByName: ") + name,
         table.GetConstantByName(nullptr, name) ? "found" : "null");
  // These handles serve as parents further down. A failed lookup gives null, so each use checks
  // its handle first.
  const D3DXHANDLE s = table.GetConstantByName(nullptr, "s");
  const D3DXHANDLE q1 = table.GetConstantByName(nullptr, "q[1]");
  Fact("GetConstantByName: offset under s",
       s && table.GetConstantByName(s, "offset") ? "found" : "null");
  Fact("GetConstantByName: a under q[1]",
       q1 && table.GetConstantByName(q1, "a") ? "found" : "null");
  const D3DXHANDLE ns = table.GetConstantByName(nullptr, "ns");
  Fact("GetConstantByName: inner.z under ns",
       ns && table.GetConstantByName(ns, "inner.z") ? "found" : "null");
  // A description as one line: what a lookup under a parent or an element gives.
  auto describe = [&](D3DXHANDLE constant) {
    if (constant == nullptr) return std::string("null");
    D3DXCONSTANT_DESC d{};
    // Goes in as the room for descriptions and comes back as the number found, which ends up in
    // the text.
    UINT count = 1;
    const HRESULT code = table.GetConstantDesc(constant, &d, &count);
    if (FAILED(code)) return CodeName(code);
    std::string text =
        std::string(d.Name ? d.Name : "(no name)") + ", set " + std::to_string(int(d.RegisterSet)) +
        ", c" + std::to_string(d.RegisterIndex) + " x " + std::to_string(d.RegisterCount) +
        ", class " + std::to_string(int(d.Class)) + ", type " + std::to_string(int(d.Type)) + ", " +
        std::to_string(d.Rows) + " x " + std::to_string(d.Columns) + ", " +
        std::to_string(d.Elements) + " elements, " + std::to_string(d.StructMembers) +
        " members, " + std::to_string(d.Bytes) + " bytes, count " + std::to_string(count);
    // Four floats are one whole register. The defaults of s and ns are padded to whole registers,
    // so there are four to read from a register's start.
    if (d.DefaultValue) text += ", default " + Values(static_cast<const float*>(d.DefaultValue), 4);
    return text;
  };
  for (const char* name :
       {"s", "s.offset", "q", "q[1]", "q[1].b", "ns", "ns.inner", "ns.inner.z", "ma[1]"})
    Fact(std::string("GetConstantDesc: ") + name, describe(table.GetConstantByName(nullptr, name)));
  const D3DXHANDLE q = table.GetConstantByName(nullptr, "q");
  // s, 2 is one past the two members. q, 1 asks an array of structs for a child, which could mean
  // an element or a member; q[1], 1 leaves no such doubt.
  const struct {
    const char* name;
    D3DXHANDLE parent;
    UINT index;
  } children[] = {{"s, 0", s, 0}, {"s, 1", s, 1},     {"s, 2", s, 2},
                  {"q, 1", q, 1}, {"q[1], 1", q1, 1}, {"ns, 1", ns, 1}};
  for (const auto& child : children)
    Fact(std::string("GetConstant: ") + child.name,
         child.parent ? describe(table.GetConstant(child.parent, child.index)) : "no parent");
  // Also compares handles, to see whether an element found by its index is the same one as that
  // found by its name.
  Fact("GetConstantElement: q, 1",
       q ? describe(table.GetConstantElement(q, 1)) + (table.GetConstantElement(q, 1) == q1
                                                           ? ", the handle of q[1]"
                                                           : ", another handle than q[1]'s")
         : "no q");
  // The table puts tex at sampler register 2; lights is no sampler and shows what the call answers
  // then.
  Fact("GetSamplerIndex: tex",
       std::to_string(int(table.GetSamplerIndex(table.GetConstantByName(nullptr, "tex")))));
  Fact("GetSamplerIndex: lights",
       std::to_string(int(table.GetSamplerIndex(table.GetConstantByName(nullptr, "lights")))));

  // Each write over zeroed registers, then the registers it may touch.
  const float zeros[32 * 4] = {};
  const int zeroInts[3 * 4] = {};
  const BOOL zeroBools[3] = {};
  // Covers c0 to c31, i0 to i2 and b0 to b2, which takes in each register the table names. It has
  // to run before each write, or the numbers of the last one would still stand.
  auto clear = [&] {
    device->SetVertexShaderConstantF(0, zeros, 32);
    device->SetVertexShaderConstantI(0, zeroInts, 3);
    device->SetVertexShaderConstantB(0, zeroBools, 3);
  };
  // Reads into zeroed memory of 32 registers, the most a caller may ask for.
  auto floats = [&](UINT first, UINT count) {
    float values[32 * 4] = {};
    device->GetVertexShaderConstantF(first, values, count);
    return Values(values, int(4 * count));
  };
  auto handle = [&](const char* name) { return table.GetConstantByName(nullptr, name); };
  // No two values are alike and none is 0, so each number read back tells which input it was and a
  // 0 means the register was not written.
  const float values[16] = {0.5f, 1.5f, 2.5f,  3.5f,  4.5f,  5.5f,  6.5f,  7.5f,
                            8.5f, 9.5f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f};
  // Numbered along its rows, so the registers show whether it was turned: the first one holds 1 2
  // 3 4 when rows are stored and 1 5 9 13 when columns are.
  const D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

  const D3DXVECTOR4 vector(0.5f, 1.5f, 2.5f, 3.5f);

  clear();
  // One call sets all the defaults; this fact and the four below it look at different registers of
  // the same result.
  HRESULT code = table.SetDefaults(device);
  Fact("SetDefaults: c0 to c4", CodeName(code) + ", " + floats(0, 5));
  Fact("SetDefaults: a nested struct, c27 to c29", floats(27, 3));
  Fact("SetDefaults: a column-major float4x4, c15 to c18", floats(15, 4));
  // i1 and i2 belong to counts, with defaults 3 1 1 0 and 5 2 1 0. i0 belongs to n, which has
  // none.
  int defaultInts[3 * 4] = {};
  BOOL defaultBools[3] = {};
  device->GetVertexShaderConstantI(0, defaultInts, 3);
  device->GetVertexShaderConstantB(0, defaultBools, 3);
  Fact("SetDefaults: i0 to i2", Values(defaultInts, 12));
  // The default of flags is eight words long with a 1 at words 0 and 4. b2 tells how the second
  // flag is found: word 1 holds 0, word 4 holds 1.
  Fact("SetDefaults: b0 to b2", Values(defaultBools, 3));
  clear();
  // Twelve floats fill the array exactly, 0.5 to 11.5 over c0 to c2.
  code = table.SetFloatArray(device, handle("lights"), values, 12);
  Fact("SetFloatArray: 12 floats on a float4[3]", CodeName(code) + ", " + floats(0, 3));
  clear();
  // The element is c1. Reading c0 and c2 as well shows a write that began at the array's start or
  // ran on.
  code = table.SetFloatArray(device, handle("lights[1]"), values, 4);
  Fact("SetFloatArray: 4 floats on lights[1]", CodeName(code) + ", " + floats(0, 3));
  clear();
  // Six floats for ten visible places: the float4 fills c3 and the float2 only the first half of
  // c4, so the rest of c4 shows what is put there.
  code = table.SetFloatArray(device, handle("s"), values, 6);
  Fact("SetFloatArray: 6 floats on a struct of a float4 and a float2",
       CodeName(code) + ", " + floats(3, 2));
  clear();
  // Each struct of q takes two registers from c11 on, so q[1].b is c14 and the other three should
  // stay 0.
  code = table.SetFloatArray(device, handle("q[1].b"), values, 4);
  Fact("SetFloatArray: 4 floats on q[1].b", CodeName(code) + ", " + floats(11, 4));
  clear();
  // Sixteen floats are exactly two structs of eight.
  code = table.SetFloatArray(device, handle("q"), values, 16);
  Fact("SetFloatArray: 16 floats on an array of two structs",
       CodeName(code) + ", " + floats(11, 4));
  clear();
  // The same data as the SetFloatArray fact on s, but SetValue counts bytes: 6 floats are 24.
  code = table.SetValue(device, handle("s"), values, 6 * sizeof(float));
  Fact("SetValue: 24 bytes on a struct of a float4 and a float2",
       CodeName(code) + ", " + floats(3, 2));
  clear();
  // The member lives in c4, so c3 should stay 0.
  code = table.SetFloatArray(device, handle("s.offset"), values, 2);
  Fact("SetFloatArray: 2 floats on s.offset", CodeName(code) + ", " + floats(3, 2));
  clear();
  // Twelve floats end in the middle of the array: enough for q[0] and for the first member of
  // q[1].
  code = table.SetFloatArray(device, handle("q"), values, 12);
  Fact("SetFloatArray: 12 floats on an array of two structs",
       CodeName(code) + ", " + floats(11, 4));
  clear();
  code = table.SetFloatArray(device, handle("q[1]"), values, 8);
  Fact("SetFloatArray: 8 floats on q[1]", CodeName(code) + ", " + floats(11, 4));
  clear();
  // Seven floats for 4 + 2 + 1 components, each member starting a register of its own: c27, c28
  // and c29.
  code = table.SetFloatArray(device, handle("ns"), values, 7);
  Fact("SetFloatArray: 7 floats on a nested struct", CodeName(code) + ", " + floats(27, 3));
  clear();
  // A matrix on something that is no matrix, and likewise a vector on a struct below: the code and
  // the registers together show what is taken.
  code = table.SetMatrix(device, handle("q"), &matrix);
  Fact("SetMatrix: an array of two structs", CodeName(code) + ", " + floats(11, 4));
  clear();
  code = table.SetVector(device, handle("s"), &vector);
  Fact("SetVector: a struct", CodeName(code) + ", " + floats(3, 2));
  clear();
  code = table.SetMatrix(device, handle("m"), &matrix);
  Fact("SetMatrix: a row-major float4x4", CodeName(code) + ", " + floats(5, 4));
  clear();
  // The same matrix as on m, so the two lines differ only by the storage order of the constant.
  code = table.SetMatrix(device, handle("mc"), &matrix);
  Fact("SetMatrix: a column-major float4x4", CodeName(code) + ", " + floats(15, 4));
  clear();
  // ma[1] starts at c23. All eight registers are read, so a write that landed on ma[0] would show.
  code = table.SetMatrix(device, handle("ma[1]"), &matrix);
  Fact("SetMatrix: ma[1] of a column-major float4x4[2]", CodeName(code) + ", " + floats(19, 8));
  clear();
  // Four rows meet a constant of three registers.
  code = table.SetMatrix(device, handle("lights"), &matrix);
  Fact("SetMatrix: a float4[3]", CodeName(code) + ", " + floats(0, 3));
  clear();
  code = table.SetMatrix(device, handle("s"), &matrix);
  Fact("SetMatrix: a struct", CodeName(code) + ", " + floats(3, 2));
  clear();
  // 2.7 tells cutting off, which gives 2, from rounding, which gives 3. From the third value on,
  // 0.5 tells "not zero is true" from cutting to 0 first.
  const float fractional[4] = {2.7f, -1.5f, 0.5f, 0};
  code = table.SetFloatArray(device, handle("k"), fractional, 1);
  Fact("SetFloatArray: 2.7 on an int in a float register", CodeName(code) + ", " + floats(9, 1));
  clear();
  code = table.SetFloatArray(device, handle("bf"), fractional + 2, 1);
  Fact("SetFloatArray: 0.5 on a bool in a float register", CodeName(code) + ", " + floats(10, 1));
  clear();
  code = table.SetFloatArray(device, handle("n"), fractional, 1);
  // The target is in the integer set here, so it is read back with the integer call; the float
  // registers would show nothing.
  int integers[4] = {};
  device->GetVertexShaderConstantI(0, integers, 1);
  Fact("SetFloatArray: 2.7 on an int register", CodeName(code) + ", " + Values(integers, 4));
  clear();
  code = table.SetFloatArray(device, handle("flag"), fractional + 2, 1);
  BOOL flag = FALSE;
  device->GetVertexShaderConstantB(0, &flag, 1);
  Fact("SetFloatArray: 0.5 on a bool register", CodeName(code) + ", " + Values(&flag, 1));
  // Leaves the registers zeroed for the groups that follow.
  clear();
}

// ---- Scenes, bindings and draws ----------------------------------------------------------------

void Facts::DeviceCalls() {
  D3DDEVICE_CREATION_PARAMETERS creation{};
  // Called ahead of the line that prints the structure, which stays all zeros if the call fails.
  const HRESULT got = device->GetCreationParameters(&creation);
  Fact("GetCreationParameters", CodeName(got) + ", adapter " +
                                    std::to_string(creation.AdapterOrdinal) + ", type " +
                                    std::to_string(int(creation.DeviceType)) + ", behaviour " +
                                    std::to_string(creation.BehaviorFlags));
  // The four scene facts depend on their order: an end without a beginning, a beginning, a second
  // one inside the first, then the end. No scene may be open when they start, and Draw closes each
  // one it begins.
  Fact("EndScene: no scene begun", CodeName(device->EndScene()));
  Fact("BeginScene", CodeName(device->BeginScene()));
  Fact("BeginScene: in a scene", CodeName(device->BeginScene()));
  Fact("EndScene", CodeName(device->EndScene()));
  Fact("Present", CodeName(device->Present(nullptr, nullptr, nullptr, nullptr)));
  // Streams run from 0 to 15, so 16 is the first one out of range.
  Fact("SetStreamSource: stream 16", CodeName(device->SetStreamSource(16, nullptr, 0, 0)));
  Fact("SetTexture: stage 16", CodeName(device->SetTexture(16, nullptr)));
  Fact("SetTexture: stage 0, null", CodeName(device->SetTexture(0, nullptr)));
  Fact("SetVertexShader: null", CodeName(device->SetVertexShader(nullptr)));
  Fact("SetPixelShader: null", CodeName(device->SetPixelShader(nullptr)));
  Fact("SetIndices: null", CodeName(device->SetIndices(nullptr)));
}

void Facts::Buffers() {
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  Fact("CreateVertexBuffer: length 0",
       CodeName(device->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &vertices, nullptr)));
  if (vertices) vertices->Release();
  // Set back to null after the release, so that a failed creation later cannot lead to a second
  // release of the same object.
  vertices = nullptr;
  Fact("CreateIndexBuffer: a format that is no index format",
       CodeName(
           device->CreateIndexBuffer(12, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr)));
  if (indices) indices->Release();
  indices = nullptr;
  Fact("CreateIndexBuffer: 32-bit indices",
       CodeName(
           device->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices, nullptr)));
  if (indices) indices->Release();
  // Without this buffer the lock facts and the draw facts after them are all left out.
  if (FAILED(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vertices,
                                        nullptr)))
    return;
  void* data = nullptr;
  // Must come before the first Lock of this buffer to ask about an unlocked one.
  Fact("VertexBuffer::Unlock: not locked", CodeName(vertices->Unlock()));
  // An offset and a size of 0 together mean the whole buffer.
  Fact("VertexBuffer::Lock: the whole buffer", CodeName(vertices->Lock(0, 0, &data, 0)));
  Fact("VertexBuffer::Unlock", CodeName(vertices->Unlock()));
  Fact("VertexBuffer::Lock: a range inside", CodeName(vertices->Lock(16, 32, &data, 0)));
  // Unlocked again, so that the next Lock starts from an unlocked buffer.
  vertices->Unlock();
  // 32 + 32 is 64, the buffer's exact length: the longest range that still fits from this offset.
  Fact("VertexBuffer::Lock: a range to the end", CodeName(vertices->Lock(32, 32, &data, 0)));
  vertices->Unlock();
  vertices->Release();

  // Draws of the quad: no primitives, an unknown type, indices beyond their buffer.
  device->SetVertexShader(nullptr);
  DWORD* vertexTokens = ProgramFile::Read(PassPosition3());
  DWORD* pixelTokens = ProgramFile::Read(ShowTexcoord());
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexBuffer9* quad = nullptr;
  const Layout layout = Quad();
  // The steps run from left to right and stop at the first failure, which leaves the later
  // pointers null for the releases at the end.
  if (SUCCEEDED(device->CreateVertexShader(vertexTokens, &vertexShader)) &&
      SUCCEEDED(device->CreatePixelShader(pixelTokens, &pixelShader)) &&
      SUCCEEDED(Declaration(layout.elements, &declaration)) &&
      SUCCEEDED(device->CreateVertexBuffer(UINT(layout.vertices.size()), 0, 0, D3DPOOL_DEFAULT,
                                           &quad, nullptr)) &&
      SUCCEEDED(quad->Lock(0, 0, &data, 0))) {
    std::memcpy(data, layout.vertices.data(), layout.vertices.size());
    quad->Unlock();
    device->SetVertexShader(vertexShader);
    device->SetPixelShader(pixelShader);
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, quad, 0, layout.stride);
    device->BeginScene();
    Fact("DrawPrimitive: no primitives",
         CodeName(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0)));
    // The primitive types end at 6, the triangle fan, so 7 is the first unknown one.
    Fact("DrawPrimitive: an unknown primitive type",
         CodeName(device->DrawPrimitive(D3DPRIMITIVETYPE(7), 0, 1)));
    // No index buffer is set at this point, so this must stay ahead of SetIndices below.
    Fact("DrawIndexedPrimitive: no index buffer",
         CodeName(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1)));
    // The two triangles of the quad written out as a list; the strip gets the same ones from its
    // four vertices.
    const uint16_t corners[6] = {0, 1, 2, 2, 1, 3};
    if (SUCCEEDED(device->CreateIndexBuffer(sizeof corners, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                            &indices, nullptr)) &&
        SUCCEEDED(indices->Lock(0, 0, &data, 0))) {
      std::memcpy(data, corners, sizeof corners);
      indices->Unlock();
      device->SetIndices(indices);
      // Two triangles use all six indices, which name vertices 0 to 3 of the four in the buffer.
      Fact("DrawIndexedPrimitive: two triangles",
           CodeName(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)));
      // Unbound before its release, like the other objects further down.
      device->SetIndices(nullptr);
      indices->Release();
    }
    device->EndScene();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetVertexDeclaration(nullptr);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
  }
  if (quad) quad->Release();
  if (declaration) declaration->Release();
  if (pixelShader) pixelShader->Release();
  if (vertexShader) vertexShader->Release();
  std::free(pixelTokens);
  std::free(vertexTokens);
}

// ---- D3DX's texture files ----------------------------------------------------------------------

void Put32(std::vector<uint8_t>& bytes, uint32_t value) { TableWriter::Put(bytes, value, 4); }

// Decides the depth flag in the header and the bits that mark six faces or a volume; the payload
// is the caller's affair.
enum class DdsKind { Plain, Cube, Volume };

// A DDS file: `fourCc` (DXT1 ...) or uncompressed `bits` with its masks, `levels` mip levels
// (0: the flag left out) and `payload` as the texels; a cube's six faces or a volume of
// `depth` slices where `kind` says so.
std::vector<uint8_t> Dds(uint32_t width, uint32_t height, uint32_t levels, uint32_t fourCc,
                         uint32_t bits, const uint32_t masks[4], size_t payload,
                         DdsKind kind = DdsKind::Plain, uint32_t depth = 0) {
  std::vector<uint8_t> bytes;
  Put32(bytes, 0x20534444);  // "DDS "
  // caps, size, pitch, format; the mip count, the depth
  const uint32_t flags =
      0x100F | (levels ? 0x20000u : 0u) | (kind == DdsKind::Volume ? 0x800000u : 0u);
  // 124 is the header's own size, without the four bytes before it. The pitch is the width times
  // the bytes of a texel, so 16 for four 32-bit texels; block formats, where `bits` is 0, get
  // twice the width.
  for (uint32_t value : {124u, flags, height, width, width * (bits ? bits / 8 : 2), depth, levels})
    Put32(bytes, value);
  for (int reserved = 0; reserved < 11; ++reserved) Put32(bytes, 0);
  // The size of the pixel format part, which begins here.
  Put32(bytes, 32);
  // 0x4 says that the four-character code counts, 0x40 that the colour masks do, and 0x41 that
  // there is an alpha mask as well.
  Put32(bytes, fourCc ? 0x4u : (masks[3] ? 0x41u : 0x40u));
  Put32(bytes, fourCc);
  Put32(bytes, bits);
  // The masks go in as red, green, blue and alpha, and are written as zeros when a four-character
  // code names the format.
  for (int c = 0; c < 4; ++c) Put32(bytes, fourCc ? 0 : masks[c]);
  const bool complex = levels != 0 || kind != DdsKind::Plain;
  Put32(bytes, 0x1000u | (complex ? 0x8u : 0u) | (levels ? 0x400000u : 0u));
  // 0xFE00 is the cube bit together with the bits of all six faces.
  Put32(bytes, kind == DdsKind::Cube ? 0xFE00u : kind == DdsKind::Volume ? 0x200000u : 0u);
  for (int reserved = 0; reserved < 3; ++reserved) Put32(bytes, 0);
  // Byte i is 37 i + 11, cut to eight bits: 11, 48, 85, 122 and so on. 37 is odd, so the pattern
  // repeats only after 256 bytes, and a texel's first bytes tell where in the payload it came
  // from.
  for (size_t i = 0; i < payload; ++i) bytes.push_back(uint8_t(37 * i + 11));
  return bytes;
}

// The checksum that ends each PNG chunk, worked out bit by bit with the lowest bit first; it
// starts from all ones and is inverted at the end.
uint32_t Crc32(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

// PNG stores its numbers with the highest byte first.
void PutBig32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

// A PNG file of 8-bit `channels` (1: grey, 2: grey and alpha), `width` x `height`, its
// texels in one stored (uncompressed) deflate block.
std::vector<uint8_t> Png(uint32_t width, uint32_t height, uint8_t channels) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&bytes](const char* type, const std::vector<uint8_t>& data) {
    PutBig32(bytes, uint32_t(data.size()));
    // Taken after the length was written, because the checksum covers the chunk's type and data
    // but not its length.
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    PutBig32(bytes, Crc32(bytes.data() + start, bytes.size() - start));
  };
  std::vector<uint8_t> header;
  PutBig32(header, width);
  PutBig32(header, height);
  // Eight bits a channel, then the colour type, 0 for grey or 4 for grey with alpha, then the
  // standard compression and filter methods and no interlacing.
  for (uint8_t value :
       {uint8_t(8), uint8_t(channels == 1 ? 0 : 4), uint8_t(0), uint8_t(0), uint8_t(0)})
    header.push_back(value);
  chunk("IHDR", header);
  std::vector<uint8_t> rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    // x counts bytes, not texels. A grey 2 x 2 picture has the rows 60 100 and 150 190.
    for (uint32_t x = 0; x < width * channels; ++x) rows.push_back(uint8_t(60 + 40 * x + 90 * y));
  }
  // The Adler-32 checksum that ends a zlib stream. It is taken over the uncompressed rows, filter
  // bytes included.
  uint32_t a = 1, b = 0;
  for (uint8_t value : rows) {
    a = (a + value) % 65521;
    b = (b + a) % 65521;
  }
  // Two bytes of zlib header, one that marks a last, stored block, then the length and its
  // complement, low byte first: six bytes of rows give 06 00 F9 FF. The length has only 16 bits,
  // so the rows must stay below 65536 bytes.
  std::vector<uint8_t> zlib = {0x78,
                               0x01,
                               0x01,
                               uint8_t(rows.size()),
                               uint8_t(rows.size() >> 8),
                               uint8_t(~rows.size()),
                               uint8_t(~rows.size() >> 8)};
  zlib.insert(zlib.end(), rows.begin(), rows.end());
  // The checksum closes the stream, high byte first, unlike the length before it.
  PutBig32(zlib, b << 16 | a);
  chunk("IDAT", zlib);
  chunk("IEND", {});
  return bytes;
}

std::string FormatName(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return "A8R8G8B8";
    case D3DFMT_X8R8G8B8:
      return "X8R8G8B8";
    case D3DFMT_R8G8B8:
      return "R8G8B8";
    case D3DFMT_DXT1:
      return "DXT1";
    case D3DFMT_DXT3:
      return "DXT3";
    case D3DFMT_DXT5:
      return "DXT5";
    default:
      break;
  }
  // Formats the stand-in does not make, by their documented numbers.
  switch (unsigned(format)) {
    case 23:
      return "R5G6B5";
    case 24:
      return "X1R5G5B5";
    case 25:
      return "A1R5G5B5";
    case 26:
      return "A4R4G4B4";
    case 50:
      return "L8";
    case 51:
      return "A8L8";
    default:
      // A format without a name here is written as its number, so that the lines can still be
      // compared.
      return std::to_string(unsigned(format));
  }
}

void Facts::TextureFiles() {
  // The masks are in the order red, green, blue, alpha. A zero in the last place, as in xrgb,
  // makes Dds leave out the alpha flag.
  const uint32_t argb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  const uint32_t xrgb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  const uint32_t r5g6b5[4] = {0xF800, 0x07E0, 0x001F, 0};
  const uint32_t x1r5g5b5[4] = {0x7C00, 0x03E0, 0x001F, 0};
  const uint32_t a1r5g5b5[4] = {0x7C00, 0x03E0, 0x001F, 0x8000};
  const uint32_t a4r4g4b4[4] = {0x0F00, 0x00F0, 0x000F, 0xF000};
  // Each payload has the size its header calls for: 2 x 2 with a mip level is 4 + 1 texels of 4
  // bytes, and an 8 x 8 DXT1 file with levels is 4 + 1 + 1 + 1 blocks of 8.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {
      {"A8R8G8B8 DDS, 2 x 2 with its mip level", Dds(2, 2, 2, 0, 32, argb, 5 * 4)},
      {"X8R8G8B8 DDS, 3 x 3", Dds(3, 3, 0, 0, 32, xrgb, 9 * 4)},
      {"24-bit DDS, 4 x 4", Dds(4, 4, 0, 0, 24, xrgb, 16 * 3)},
      {"DXT1 DDS, 8 x 8 with its mip levels",
       Dds(8, 8, 4, MAKEFOURCC('D', 'X', 'T', '1'), 0, xrgb, (4 + 1 + 1 + 1) * 8)},
      {"DXT5 DDS, 2 x 2", Dds(2, 2, 0, MAKEFOURCC('D', 'X', 'T', '5'), 0, xrgb, 16)},
      {"DXT1 DDS, 1 x 2", Dds(1, 2, 0, MAKEFOURCC('D', 'X', 'T', '1'), 0, xrgb, 8)},
      {"DXT1 DDS, 8 x 8 without levels",
       Dds(8, 8, 0, MAKEFOURCC('D', 'X', 'T', '1'), 0, xrgb, 4 * 8)},
      {"DXT3 DDS, 12 x 8", Dds(12, 8, 0, MAKEFOURCC('D', 'X', 'T', '3'), 0, xrgb, 6 * 16)},
      {"R5G6B5 DDS, 4 x 4", Dds(4, 4, 0, 0, 16, r5g6b5, 16 * 2)},
      {"X1R5G5B5 DDS, 4 x 4", Dds(4, 4, 0, 0, 16, x1r5g5b5, 16 * 2)},
      {"A1R5G5B5 DDS, 4 x 4", Dds(4, 4, 0, 0, 16, a1r5g5b5, 16 * 2)},
      {"A4R4G4B4 DDS, 4 x 4", Dds(4, 4, 0, 0, 16, a4r4g4b4, 16 * 2)},
      {"cube DDS, A8R8G8B8 4 x 4", Dds(4, 4, 0, 0, 32, argb, 6 * 16 * 4, DdsKind::Cube)},
      {"volume DDS, A8R8G8B8 4 x 4 x 2", Dds(4, 4, 0, 0, 32, argb, 2 * 16 * 4, DdsKind::Volume, 2)},
      {"grey PNG, 2 x 2", Png(2, 2, 1)},
      {"grey PNG with alpha, 2 x 2", Png(2, 2, 2)},
      {"a file of text", std::vector<uint8_t>{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
  };
  for (const auto& file : files) {
    // Each case overwrites the same file. The PNGs and the text are saved under the .dds name too,
    // so these facts also show whether the contents or the name decide.
    ProgramFile::SaveFile("texture.dds", file.bytes);
    IDirect3DTexture9* texture = nullptr;
    const HRESULT code = D3DXCreateTextureFromFileA(device, "texture.dds", &texture);
    std::string result = CodeName(code);
    if (texture != nullptr) {
      result += ", " + std::to_string(texture->GetLevelCount()) + " levels";
      D3DSURFACE_DESC description{};
      if (SUCCEEDED(texture->GetLevelDesc(0, &description)))
        result += ", " + FormatName(description.Format) + " " + std::to_string(description.Width) +
                  " x " + std::to_string(description.Height);
      // Levels count from 0, so the level count itself is the first index out of range.
      result += ", past the last level " +
                CodeName(texture->GetLevelDesc(texture->GetLevelCount(), &description));
      texture->Release();
    }
    Fact(std::string("D3DXCreateTextureFromFileA: ") + file.name, result);
  }
  // Which texels a file's levels take: the face, the slice, the file's own levels.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    // How many bytes are printed from the start of each level: one texel.
    size_t texelBytes;
  } texelFiles[] = {
      {"cube DDS, A8R8G8B8 4 x 4 with its mip levels",
       Dds(4, 4, 3, 0, 32, argb, 6 * 21 * 4, DdsKind::Cube), 4},
      {"volume DDS, A8R8G8B8 4 x 4 x 2 with its mip levels",
       Dds(4, 4, 3, 0, 32, argb, (32 + 4 + 1) * 4, DdsKind::Volume, 2), 4},
      {"R5G6B5 DDS, 4 x 4 with its mip levels", Dds(4, 4, 3, 0, 16, r5g6b5, 21 * 2), 2},
  };
  for (const auto& file : texelFiles) {
    ProgramFile::SaveFile("texture.dds", file.bytes);
    IDirect3DTexture9* texture = nullptr;
    std::string result = CodeName(D3DXCreateTextureFromFileA(device, "texture.dds", &texture));
    // A texture that was not made runs no pass, and the line then holds only the code.
    for (UINT level = 0; texture && level < texture->GetLevelCount(); ++level) {
      D3DLOCKED_RECT locked{};
      // A level that cannot be locked adds nothing to the line, so its number is missing there.
      if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) continue;
      const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
      // The first texel names its place in the file. For the cube, level 0 of the first face
      // starts with 11 48 85 122, and its level 1, 64 bytes further on, with 75 112 149 186.
      result +=
          ", level " + std::to_string(level) + " " +
          Values(std::vector<int>(bytes, bytes + file.texelBytes).data(), int(file.texelBytes));
      texture->UnlockRect(level);
    }
    if (texture) texture->Release();
    Fact(std::string("D3DXCreateTextureFromFileA: the texels of a ") + file.name, result);
  }
  IDirect3DTexture9* texture = nullptr;
  // A name no case writes. The other refusals above concern a file that exists.
  Fact("D3DXCreateTextureFromFileA: a missing file",
       CodeName(D3DXCreateTextureFromFileA(device, "no-such-texture.dds", &texture)));
  if (texture) texture->Release();
}

// ---- D3DX's math: four significant digits ------------------------------------------------------

std::string Rounded(const float* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char number[32];
    // Tiny remainders differ between implementations, so anything below a millionth is written as
    // 0. This also turns a minus zero into a plain one.
    const float value = std::fabs(values[i]) < 1e-6f ? 0.0f : values[i];
    std::snprintf(number, sizeof number, "%.4g", double(value));
    text += (i ? " " : "") + std::string(number);
  }
  return text;
}

void Facts::Math() {
  D3DXMATRIX matrix;
  // The angle is in radians. The height scale is 1 / tan(22.5 degrees), 2.414, and the width scale
  // is that divided by 4/3, 1.811.
  D3DXMatrixPerspectiveFovLH(&matrix, 0.785398163f, 4.0f / 3.0f, 1.0f, 100.0f);
  Fact("D3DXMatrixPerspectiveFovLH: 45 degrees, 4:3, 1..100", Rounded(&matrix.m[0][0], 16));
  const D3DXVECTOR3 scaling(2, 3, 4), centre(1, 1, 1), translation(5, 6, 7), axis(0, 1, 0);
  D3DXQUATERNION rotation;
  // Half the angle goes into the quaternion: sin 0.25 is 0.2474 on y and cos 0.25 is 0.9689 on w.
  D3DXQuaternionRotationAxis(&rotation, &axis, 0.5f);
  Fact("D3DXQuaternionRotationAxis: y, 0.5", Rounded(&rotation.x, 4));
  const D3DXVECTOR3 long_axis(0, 2, 0);
  // Shows whether the axis is brought to length 1 first: y is 0.2474 if so and 0.4948 if not.
  D3DXQuaternionRotationAxis(&rotation, &long_axis, 0.5f);
  Fact("D3DXQuaternionRotationAxis: an axis of length 2", Rounded(&rotation.x, 4));
  // Puts back the rotation about the unit axis, which the long axis has just overwritten, for the
  // transformation below.
  D3DXQuaternionRotationAxis(&rotation, &axis, 0.5f);
  D3DXMatrixTransformation(&matrix, &centre, nullptr, &scaling, &centre, &rotation, &translation);
  Fact("D3DXMatrixTransformation: scaled and turned about (1, 1, 1), moved",
       Rounded(&matrix.m[0][0], 16));
  // Each part may be left out; with none given, the identity is what remains.
  D3DXMatrixTransformation(&matrix, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  Fact("D3DXMatrixTransformation: nothing", Rounded(&matrix.m[0][0], 16));
  D3DXVECTOR3 normal;
  const D3DXVECTOR3 vector(3, 4, 0), zero(0, 0, 0);
  // The length is 5, so the result should be 0.6 0.8 0.
  D3DXVec3Normalize(&normal, &vector);
  Fact("D3DXVec3Normalize: (3, 4, 0)", Rounded(&normal.x, 3));
  // There is no direction to keep here, and dividing by the length would divide by 0.
  D3DXVec3Normalize(&normal, &zero);
  Fact("D3DXVec3Normalize: the zero vector", Rounded(&normal.x, 3));
}

}  // namespace

// Exit code 2 means that the output file could not be opened, 1 that there was no device, and 0
// that the run reached its end, whatever the facts say.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Binary mode keeps Windows from writing a carriage return before each line end, so the lines
  // are the same on both sides.
  output = std::fopen("conformance.txt", "wb");
  if (output == nullptr) return 2;
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = direct3d ? MakeDevice(direct3d) : nullptr;
  if (device == nullptr) {
    // Leaves one line behind, so that the file itself says why it holds no other facts.
    Fact("device", "none");
    std::fclose(output);
    if (direct3d) direct3d->Release();
    return 1;
  }
  Facts facts(device);
  // Has to be first: it reads c0, i0 and b0 as the device starts, and the groups after it write
  // low registers.
  facts.RegisterFiles();
  facts.FlowControl();
  facts.ProgramRegisters();
  facts.VertexInputs();
  facts.Clears();
  facts.Declarations();
  facts.ShaderCreation();
  facts.ConstantTables();
  facts.DeviceCalls();
  facts.Buffers();
  facts.TextureFiles();
  facts.Math();
  // Released before the second device is asked for, so that only one exists at a time.
  device->Release();
  // Software vertex processing gives vertex programs 8192 float registers.
  IDirect3DDevice9* software = MakeDevice(direct3d, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  Fact("software vertex processing: the device", software ? "made" : "none");
  if (software) {
    const float values[4] = {1, 2, 3, 4};
    // The registers on both sides of each limit: 255 and 256 for hardware processing, 8191 and
    // 8192 for software.
    for (UINT start : {255u, 256u, 8191u, 8192u})
      Fact(
          "software vertex processing: vertex float register " + std::to_string(start) + " written",
          CodeName(software->SetVertexShaderConstantF(start, values, 1)));
    software->Release();
  }
  std::fclose(output);
  // The Direct3D object goes last, since both devices were made from it.
  direct3d->Release();
  return 0;
}
