// Why the layer refuses a call: one row per reason, its item and its text. The call
// log's "refused CALL: TEXT" and standard error's lines are made from the text, so a
// test names the item and the sentence lives here once. Standard C++ only: the
// device and D3DX (over the real API too) share it.
#pragma once

#include <cstddef>
#include <string>

// The test seam's own reason: its words are in the test build alone, as the player's
// builds and Windows must hold none of the seam's texts (scripts/check-no-test-seam.sh).
#ifdef QUILLON_TEST_SEAM
#define QUILLON_FORCED_BY_TEST_SEAM "made to fail by the test seam"
#else
// The row for ForcedByTestSeam names this macro, and the name is replaced only where the list is
// expanded, so both branches must define it or the table of texts would not compile. Only the text
// differs between the builds. The row itself stays in the list either way, so the enumerator
// exists in both and the reasons after it keep the same numbers: NullArgument is 2 with the seam
// and without it.
#define QUILLON_FORCED_BY_TEST_SEAM ""
#endif

// X(item, text). An item of empty text takes its whole sentence from the module that
// judged (the detail: the program checker's, the constant-table reader's).
#define QUILLON_REFUSALS(X)                                                                        \
  /* Shared by many calls */                                                                       \
  X(DeviceReleased, "the device has been released")                                                \
  X(ForcedByTestSeam, QUILLON_FORCED_BY_TEST_SEAM)                                                 \
  X(NullArgument, "a required pointer is null")                                                    \
  X(ProgramNotRead, "the program is not a file's contents as ReadFile read them")                  \
  /* Making the device */                                                                          \
  X(NotDefaultAdapter, "only the default adapter is offered")                                      \
  X(NotHalDevice, "only D3DDEVTYPE_HAL is offered")                                                \
  X(Multisampling, "multisampling is not offered")                                                 \
  X(NoWindow, "no window")                                                                         \
  X(NotOneVertexProcessingMode, "not exactly one vertex processing mode")                          \
  X(BackBufferFormat, "a back buffer format other than X8R8G8B8 or A8R8G8B8")                      \
  X(PresentationInterval, "a presentation interval other than DEFAULT, ONE or IMMEDIATE")          \
  X(DepthFormat, "a depth format other than D3DFMT_D16")                                           \
  X(ForeignWindow, "not a window of this layer")                                                   \
  X(AnotherDeviceAlive, "another device is still alive")                                           \
  X(NoFullScreen, "the window cannot go full screen")                                              \
  X(NoGlContext, "no OpenGL ES 3.0 context")                                                       \
  X(NoBackBuffer, "no back buffer of that size")                                                   \
  /* Scenes and clears */                                                                          \
  X(NoDepthBufferToClear, "no depth buffer to clear")                                              \
  X(NoStencilBufferToClear, "no stencil buffer to clear")                                          \
  X(SceneAlreadyBegun, "a scene has begun already")                                                \
  X(NoSceneBegun, "no scene has begun")                                                            \
  /* Render states */                                                                              \
  X(UnknownRenderState, "a render state the layer does not draw with")                             \
  X(SecondColourBlend,                                                                             \
    "D3DBLEND_SRCCOLOR2 and INVSRCCOLOR2 blend with a second colour output, "                      \
    "which the layer does not draw")                                                               \
  X(BothAlphaAsDestination,                                                                        \
    "D3DBLEND_BOTHSRCALPHA and BOTHINVSRCALPHA set both factors, from D3DRS_SRCBLEND alone")       \
  X(SaturatedAlphaAsDestination, "D3DBLEND_SRCALPHASAT is a source factor alone in OpenGL ES 3.0") \
  X(NotABlend, "not a D3DBLEND value")                                                             \
  X(WBuffer, "D3DZB_USEW: the layer has no w-buffer")                                              \
  X(NotAZBufferType, "not a D3DZBUFFERTYPE value")                                                 \
  X(NotABlendOperation, "not a D3DBLENDOP value")                                                  \
  X(NotACullMode, "not a D3DCULL value")                                                           \
  X(NotACompareFunction, "not a D3DCMPFUNC value")                                                 \
  /* Sampler states */                                                                             \
  X(NoMirrorOnce,                                                                                  \
    "D3DTADDRESS_MIRRORONCE, which this GL context cannot sample (no "                             \
    "GL_EXT_texture_mirror_clamp_to_edge)")                                                        \
  X(NoBorder,                                                                                      \
    "D3DTADDRESS_BORDER, which this GL context cannot sample (no "                                 \
    "GL_EXT_texture_border_clamp)")                                                                \
  X(NotAnAddressMode, "not a D3DTEXTUREADDRESS value")                                             \
  X(NoneFilter, "D3DTEXF_NONE filters mip levels alone")                                           \
  X(UnknownFilter, "a filter other than POINT, LINEAR or ANISOTROPIC")                             \
  X(UnknownMipFilter, "a mip filter other than NONE, POINT or LINEAR")                             \
  X(MipLodBias, "a mip LOD bias other than 0, which the layer does not sample with")               \
  X(AnisotropyBelowOne, "an anisotropy below 1")                                                   \
  X(AnisotropyAboveLargest, "an anisotropy above the largest this GL context offers")              \
  X(UnknownSamplerState, "a sampler state the layer does not draw with")                           \
  /* Binding */                                                                                    \
  X(SamplerBeyond15, "sampler beyond 15")                                                          \
  X(StageBeyond15, "stage beyond 15")                                                              \
  X(StreamBeyond15, "stream beyond 15")                                                            \
  X(ForeignTexture, "not a texture of this layer")                                                 \
  X(ForeignVertexShader, "not a vertex shader of this layer")                                      \
  X(ForeignPixelShader, "not a pixel shader of this layer")                                        \
  X(ForeignDeclaration, "not a vertex declaration of this layer")                                  \
  X(ForeignVertexBuffer, "not a vertex buffer of this layer")                                      \
  X(ForeignIndexBuffer, "not an index buffer of this layer")                                       \
  /* Constant registers */                                                                         \
  X(VertexRegistersBeyond256, "registers beyond the 256 of vertex programs")                       \
  X(PixelRegistersBeyond224, "registers beyond the 224 of pixel programs")                         \
  X(RegisterPast16th, "a register past the 16th")                                                  \
  X(RegistersPastLast, "registers past the last")                                                  \
  /* Draws */                                                                                      \
  X(NoShaders, "no vertex or no pixel shader is set")                                              \
  X(NoDeclaration, "no vertex declaration is set")                                                 \
  X(ElementPastStream15, "an element the program reads is past stream 15")                         \
  X(StreamWithoutBuffer, "a stream the program reads has no vertex buffer")                        \
  X(ElementBeforeBuffer, "the base vertex index moves an element before its buffer")               \
  X(NoLink, "GL cannot link the two shaders")                                                      \
  X(UnknownPrimitive, "no primitives, or an unknown type")                                         \
  X(NoIndexBuffer, "no index buffer is set")                                                       \
  X(IndicesPastEnd, "the indices run past the end of the index buffer")                            \
  X(NoVertices, "NumVertices is 0")                                                                \
  X(NegativeFirstVertex, "BaseVertexIndex + MinVertexIndex is negative")                           \
  X(VerticesPastEnd, "the vertices run past the end of a vertex buffer")                           \
  X(IndexedVerticesPastEnd,                                                                        \
    "BaseVertexIndex + MinVertexIndex + NumVertices run past a vertex buffer's end")               \
  /* Buffers */                                                                                    \
  X(SharedHandle, "shared handles are not offered")                                                \
  X(LengthZero, "the length is 0")                                                                 \
  X(LengthBeyond1GiB, "the length is beyond 1 GiB")                                                \
  X(NotAnIndexFormat, "the format is neither D3DFMT_INDEX16 nor D3DFMT_INDEX32")                   \
  X(NoGlBuffer, "GL cannot make the buffer")                                                       \
  X(RangePastEnd, "the range runs past the end of the buffer")                                     \
  X(NoBufferCopy, "GL cannot make the buffer a copy of its own")                                   \
  X(BufferNotLocked, "the buffer is not locked")                                                   \
  /* Vertex declarations */                                                                        \
  X(TooManyElements, "more than 64 elements, or no D3DDECL_END")                                   \
  X(NotADeclarationType, "an element's type is not a Direct3D 9 type")                             \
  X(OffsetNotMultipleOf4, "an element's offset is not a multiple of 4")                            \
  X(PackedElementType, "an element's type (UDEC3 or DEC3N) is not drawn")                          \
  /* Textures */                                                                                   \
  X(SharedResource, "shared resources are not offered")                                            \
  X(NotATextureFormat, "not a texture format of this layer")                                       \
  X(PoolNotDrawn, "only the default and the managed pool hold textures to draw")                   \
  X(UsageOtherThanDynamic, "a usage other than D3DUSAGE_DYNAMIC")                                  \
  X(ManagedDynamic, "a dynamic texture cannot be managed")                                         \
  X(SideOutOfRange, "a side is 0 or larger than the device's largest texture")                     \
  X(TopLevelBeyond256MiB, "the top level is larger than 256 MiB")                                  \
  X(TooManyLevels, "more levels than the chain down to 1 x 1")                                     \
  X(NoSuchLevel, "no such level")                                                                  \
  X(DefaultPoolLock, "a texture of the default pool is locked only with D3DUSAGE_DYNAMIC")         \
  X(LevelAlreadyLocked, "the level is already locked")                                             \
  X(RectangleOutsideLevel, "the rectangle is empty or outside the level")                          \
  X(DxtRectangleOffBlock, "a DXT rectangle must start on a block's corner")                        \
  X(NoTextureCopy, "GL refused a texture of its own")                                              \
  X(LevelNotLocked, "the level is not locked")                                                     \
  /* Shaders */                                                                                    \
  X(ProgramFault, "")                                                                              \
  X(ProgramOfOtherKind, "a program of the other kind")                                             \
  X(NoGlCompile, "GL cannot compile the program")                                                  \
  /* D3DX's constant tables */                                                                     \
  X(ConstantTableFault, "")                                                                        \
  X(NotAConstantTableInterface, "not an interface of a constant table")                            \
  X(NotThisTablesHandle, "null, a handle of another table, or no constant's name")                 \
  X(NoConstantAtIndex, "no constant at the index")                                                 \
  X(NoElementAtIndex, "no element at the index")                                                   \
  X(NoMemberAtIndex, "no member at the index")                                                     \
  X(SizeNotWholeFloats, "the size is not a whole number of floats")                                \
  X(VectorsIntoMatrix, "vectors into a matrix are not offered")                                    \
  X(ConstantIsSampler, "the constant is a sampler")                                                \
  X(ConstantNotNumeric, "the constant is not a number, vector, matrix or struct")                  \
  /* D3DX's texture files */                                                                       \
  X(FileCannotBeOpened, "the file cannot be opened")                                               \
  X(NotARegularFile, "not a regular file")                                                         \
  X(FileBeyond1GiB, "the file is larger than 1 GiB")                                               \
  X(FileCannotBeRead, "the file cannot be read")                                                   \
  X(NotDecodable, "not an image D3DX can decode within its limits")                                \
  X(DeviceRefusedTexture, "the device refused the texture")                                        \
  X(DeviceRefusedLevel, "the device refused a level")

// The reasons are numbered by their place in the list, from 0: DeviceReleased is 0,
// ForcedByTestSeam 1, NullArgument 2, ProgramNotRead 3, and NotDefaultAdapter, the first row of
// the next group, 4. A row put in the middle moves the number of each row after it, so a number
// means nothing outside one build; code should hold the name. No value stands for "not refused": a
// zeroed Refusal reads as DeviceReleased, so success has to be told in some other way. One byte
// leaves room for 256 rows, and a row beyond that would not compile.
enum class Refusal : unsigned char {
// Keeps a row's first argument and drops its text. The comma belongs to the expansion because the
// rows have no separator of their own; the one left after the last row is allowed in an enumerator
// list. The item must be a plain identifier not used by another row, since a repeated one is a
// compile error here, while a repeated text would pass unnoticed. The helper is undefined again
// after the enum so that it does not leak into the files that include this header.
#define QUILLON_REFUSAL_ITEM(item, text) item,
  // The list receives the helper's name as X and applies it to each row, so this one line becomes
  // "DeviceReleased, ForcedByTestSeam, NullArgument, ..." down to DeviceRefusedLevel. The group
  // headings inside the list vanish before macros are expanded. They have to stay in the
  // slash-star form: the backslashes join the whole list into one line, and a double-slash comment
  // would swallow every row after it.
  QUILLON_REFUSALS(QUILLON_REFUSAL_ITEM)
#undef QUILLON_REFUSAL_ITEM
};

// Turns a reason into its sentence by using the enumerator's number as an index into an array
// built from the same list, so a new row gets its number and its text together and the two cannot
// drift apart. The pointer returned is to a string literal, which lives as long as the program:
// the caller may keep it and must not free it. Being constexpr, the function can also be evaluated
// at compile time, and it is implicitly inline, so several source files may include the header.
constexpr const char* TextOf(Refusal reason) {
  // The array has no written size: its length follows the number of rows. The comma in the helper
  // below ends each element, and it matters more here than in the enum, because two string
  // literals with nothing between them join into one. That joining is what lets a long row, such
  // as SecondColourBlend, spread its sentence over two literals and still fill a single element;
  // without the comma, neighbouring rows would merge too and later reasons would get the wrong
  // text. Commas inside the quotes, as in ConstantNotNumeric, do not split a row's arguments.
  constexpr const char* texts[] = {
#define QUILLON_REFUSAL_TEXT(item, text) text,
      QUILLON_REFUSALS(QUILLON_REFUSAL_TEXT)
#undef QUILLON_REFUSAL_TEXT
  };
  // A scoped enum does not convert to an integer by itself, hence the cast. For example,
  // Refusal::NullArgument becomes 2 and picks the third element, "a required pointer is null". The
  // index is not checked against the array: each named enumerator has its element, but a Refusal
  // made by casting some larger number would read past the end. At compile time such a read is an
  // error, at run time it is undefined behaviour.
  return texts[static_cast<size_t>(reason)];
}

// "refused CALL: TEXT", the detail after the text: the line the call log keeps.
inline std::string RefusalLine(const char* call, Refusal reason, const std::string& detail = {}) {
  // The first piece is made a std::string so that each + appends to a string; two plain character
  // pointers cannot be added. RefusalLine("Clear", Refusal::NoDepthBufferToClear) gives "refused
  // Clear: no depth buffer to clear". The detail follows the text with nothing between them, so a
  // caller who wants a space, a colon or a bracket there must begin the detail with it; left out,
  // it adds nothing. The line has no newline at its end. The call's name must be a real,
  // terminated string, as appending a null pointer is undefined.
  return std::string("refused ") + call + ": " + TextOf(reason) + detail;
}
