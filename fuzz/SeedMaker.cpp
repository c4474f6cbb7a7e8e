// Makes the fuzzers' seed corpora from the game's built content: small copies
// of its textures in every image format and DDS encoding the loader reads,
// short cuts of its music in every WAV sample format, a cut of the character
// mesh, and its programs as they are; for the bytecode translator, the game's
// programs and the tests' small programs of every instruction family.
// Usage: seedmaker GAME_DATA_DIR CORPUS_DIR
#include "Platform/D3DX/TextureDecoder.h"
#include "Platform/DxtBlocks.h"
#include "Platform/Windows/Core.h"
#include "tests/support/BytecodeCases.h"

#include <SDL.h>

// A writer of our own, with every format; the game's holds only PNG writing.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The seeds stay small: a fuzzer mutates every byte of them.
constexpr uint32_t kLargestTextureSide = 16;
// This bounds both sound cuts: the compressed one in whole blocks, at least one, and the decoded
// one in frames per channel.
constexpr uint32_t kSoundFrames = 256;
constexpr uint32_t kMeshVertices = 48;

// Callers count on this not returning: they go on to use the data whose check just failed without
// a branch of their own.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "seedmaker: %s\n", what.c_str());
  std::exit(1);
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One check after the write also covers a file that did not open, because the stream is then
// already in its failed state.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) Fail("cannot write " + path.string());
}

// Shifting out the low byte first gives little-endian output on any host, as both DDS and WAV
// need. 0x20534444 leaves as 44 44 53 20, the letters "DDS ".
void Put32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void Put16(Bytes& out, uint16_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

// The caller must have four bytes at this address. The top byte is widened to unsigned first,
// since a value of 128 or more shifted by 24 would not fit a signed int.
uint32_t Get32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24;
}

// ---- Textures ------------------------------------------------------------------

using Levels = std::vector<D3DX::ImageLevel>;

// Dx10Bgra has the same texel bytes as Bgra32; the two differ only in the header that EncodeDds
// writes.
enum class DdsEncoding { Bgra32, Bgr24, Dxt1, Dxt5, Dx10Bgra };

// Keeps the top 5, 6 and 5 bits of red, green and blue, with red highest. The texel (255, 128, 0)
// gives 31 << 11 | 32 << 5 | 0, which is 0xFC00.
uint16_t To565(const uint8_t* rgba) {
  return uint16_t((rgba[0] >> 3) << 11 | (rgba[1] >> 2) << 5 | rgba[2] >> 3);
}

// The squared distance is enough for comparing palette entries. Alpha is left out, and has to be,
// because a palette entry holds only three bytes.
int Distance(const uint8_t* a, const uint8_t* b) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += (a[c] - b[c]) * (a[c] - b[c]);
  return sum;
}

// The 4 x 4 texels of a block at (bx, by), edge texels repeated.
void GatherBlock(const D3DX::ImageLevel& level, uint32_t bx, uint32_t by, uint8_t texels[16][4]) {
  for (uint32_t i = 0; i < 16; ++i) {
    // Levels narrower or lower than four texels still fill a whole block. At width 2 the columns 2
    // and 3 are clamped to column 1, so the copy below stays inside the level.
    const uint32_t x = std::min(bx * 4 + i % 4, level.width - 1);
    const uint32_t y = std::min(by * 4 + i / 4, level.height - 1);
    std::memcpy(texels[i], &level.bytes[(size_t(y) * level.width + x) * 4], 4);
  }
}

// A plain colour block: the darkest and brightest texels as ends, four colours.
void PutColorBlock(Bytes& out, uint8_t texels[16][4]) {
  // Brightness here is the plain sum of red, green and blue. On a tie the earlier texel stays, and
  // a block of one colour leaves both at texel 0.
  int low = 0, high = 0;
  for (int i = 1; i < 16; ++i) {
    const int sum = texels[i][0] + texels[i][1] + texels[i][2];
    if (sum < texels[low][0] + texels[low][1] + texels[low][2]) low = i;
    if (sum > texels[high][0] + texels[high][1] + texels[high][2]) high = i;
  }
  uint16_t c0 = To565(texels[high]), c1 = To565(texels[low]);
  // A DXT1 decoder picks the four-colour mode only when the first end is greater than the second,
  // so equal ends must be moved apart. For black, c0 is 0 and c1 becomes 1, and the swap below
  // then leaves 1 and 0.
  if (c0 == c1) c1 = c0 ? uint16_t(c0 - 1) : 1;
  // The brighter texel need not pack to the larger number, since red sits in the top bits. Cyan
  // (0, 255, 255) has the larger sum but packs to 0x07FF, below pure red at 0xF800. Swapping
  // before the palette is built keeps the indices in step with the ends as written.
  if (c0 < c1) std::swap(c0, c1);
  uint8_t palette[4][3];
  for (int c = 0; c < 3; ++c) {
    const int shift[3] = {11, 5, 0}, bits[3] = {5, 6, 5};
    const int e0 = (c0 >> shift[c]) & ((1 << bits[c]) - 1),
              e1 = (c1 >> shift[c]) & ((1 << bits[c]) - 1);
    // Scales a 5 or 6 bit value to the full byte range: 31 of 31 gives 255, and 16 of 31 gives
    // 131.
    palette[0][c] = uint8_t(e0 * 255 / ((1 << bits[c]) - 1));
    palette[1][c] = uint8_t(e1 * 255 / ((1 << bits[c]) - 1));
    // Entries 2 and 3 lie one third and two thirds of the way from the first end to the second.
    // Their positions are the codes the format assigns, so the order of the four entries cannot
    // change.
    palette[2][c] = uint8_t((2 * palette[0][c] + palette[1][c]) / 3);
    palette[3][c] = uint8_t((palette[0][c] + 2 * palette[1][c]) / 3);
  }
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    for (int p = 1; p < 4; ++p)
      if (Distance(texels[i], palette[p]) < Distance(texels[i], palette[best])) best = p;
    // Two bits for each texel, with texel 0 lowest, fill the 32 bits exactly.
    indices |= uint32_t(best) << (2 * i);
  }
  Put16(out, c0);
  Put16(out, c1);
  Put32(out, indices);
}

// Writes the 8-byte alpha half of a DXT5 block: the two ends, then sixteen 3-bit codes. The
// largest alpha goes first because that order selects the mode with eight interpolated values.
void PutAlphaBlock(Bytes& out, uint8_t texels[16][4]) {
  uint8_t a0 = 0, a1 = 255;
  for (int i = 0; i < 16; ++i) {
    a0 = std::max(a0, texels[i][3]);
    a1 = std::min(a1, texels[i][3]);
  }
  // Uniform alpha would select the other mode and make the division below one by zero. Opaque
  // texels get the ends 255 and 254; fully transparent ones get 0 and 1, which the swap turns into
  // 1 and 0, and each texel then takes code 1.
  if (a0 == a1) a1 = a0 ? uint8_t(a0 - 1) : 1;
  if (a0 < a1) std::swap(a0, a1);
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    // Eight steps from a0 (code 0) through code 2..7 to a1 (code 1).
    const int step = int(std::lround(7.0 * (a0 - texels[i][3]) / (a0 - a1)));
    // Codes 0 and 1 name the ends themselves, so the steps between are shifted by one. With ends
    // 255 and 0, an alpha of 128 is 7 * 127 / 255 = 3.49, hence step 3 and code 4.
    const int code = step == 0 ? 0 : step == 7 ? 1 : step + 1;
    // Sixteen codes of three bits need 48 bits, more than a 32-bit integer holds; the six bytes
    // written below carry them all.
    bits |= uint64_t(code) << (3 * i);
  }
  out.push_back(a0);
  out.push_back(a1);
  for (int b = 0; b < 6; ++b) out.push_back(uint8_t(bits >> (8 * b)));
}

void PutLevel(Bytes& out, const D3DX::ImageLevel& level, DdsEncoding encoding) {
  if (encoding == DdsEncoding::Dxt1 || encoding == DdsEncoding::Dxt5) {
    // Sides are rounded up to whole blocks, so even a 1 x 1 level produces one block.
    for (uint32_t by = 0; by < (level.height + 3) / 4; ++by)
      for (uint32_t bx = 0; bx < (level.width + 3) / 4; ++bx) {
        uint8_t texels[16][4];
        GatherBlock(level, bx, by, texels);
        // In a DXT5 block the alpha half comes before the colour half.
        if (encoding == DdsEncoding::Dxt5) PutAlphaBlock(out, texels);
        PutColorBlock(out, texels);
      }
    return;
  }
  for (size_t i = 0; i < size_t(level.width) * level.height; ++i) {
    const uint8_t* texel = &level.bytes[i * 4];
    // The levels hold red first, while these encodings store blue first. Rows follow each other
    // without padding.
    out.insert(out.end(), {texel[2], texel[1], texel[0]});
    if (encoding != DdsEncoding::Bgr24) out.push_back(texel[3]);
  }
}

// Writes the magic number, a header of 124 bytes, for Dx10Bgra a further 20, and then the levels
// from largest to smallest. The list must not be empty, as the size in the header comes from its
// first level. Each zero written keeps later fields at their fixed offsets.
Bytes EncodeDds(const Levels& levels, DdsEncoding encoding) {
  Bytes out;
  Put32(out, 0x20534444);  // "DDS "
  Put32(out, 124);
  Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000);  // caps, height, width, pixel format, mip count
  Put32(out, levels[0].height);
  Put32(out, levels[0].width);
  Put32(out, 0);  // pitch or linear size: not read
  Put32(out, 0);  // depth
  Put32(out, uint32_t(levels.size()));
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);  // pixel format size
  const bool fourCc = encoding == DdsEncoding::Dxt1 || encoding == DdsEncoding::Dxt5 ||
                      encoding == DdsEncoding::Dx10Bgra;
  const char* code = encoding == DdsEncoding::Dxt1   ? "DXT1"
                     : encoding == DdsEncoding::Dxt5 ? "DXT5"
                                                     : "DX10";
  if (fourCc) {
    Put32(out, 0x4);
    Put32(out, Get32(reinterpret_cast<const uint8_t*>(code)));
    // The bit count and four channel masks mean nothing for a four-character code, but their five
    // words still have to fill the 32-byte pixel format.
    for (int i = 0; i < 5; ++i) Put32(out, 0);
  } else {
    const bool alpha = encoding == DdsEncoding::Bgra32;
    Put32(out, alpha ? 0x41 : 0x40);
    Put32(out, 0);
    Put32(out, alpha ? 32 : 24);
    // The masks apply to the texel read as a little-endian number, so red at bits 16 to 23 matches
    // the blue, green, red byte order of PutLevel.
    Put32(out, 0xFF0000);
    Put32(out, 0xFF00);
    Put32(out, 0xFF);
    Put32(out, alpha ? 0xFF000000 : 0);
  }
  Put32(out, 0x1000 | 0x400000 | 0x8);  // texture, mip map, complex
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  if (encoding == DdsEncoding::Dx10Bgra) {
    Put32(out, 87);  // B8G8R8A8_UNORM
    Put32(out, 3);   // 2D
    Put32(out, 0);
    Put32(out, 1);  // array size
    Put32(out, 0);
  }
  for (const D3DX::ImageLevel& level : levels)
    PutLevel(out, level, encoding == DdsEncoding::Dx10Bgra ? DdsEncoding::Bgra32 : encoding);
  return out;
}

// The mip levels from the first whose sides fit the seed size.
Levels SmallLevels(const fs::path& dds) {
  const Bytes bytes = ReadFile(dds);
  D3DX::DecodedTexture decoded;
  if (!D3DX::DecodeTexture(bytes.data(), bytes.size(), D3DX::TextureLimits{}, decoded))
    Fail("cannot decode " + dds.string());
  Levels levels = decoded.levels;
  // A DXT file's blocks, as a device without S3TC decodes them.
  if (decoded.pixels != D3DX::PixelData::Rgba8) {
    // The encoders above read four bytes per texel, so levels still held as blocks must be
    // expanded first.
    const DxtBlocks::Kind kind = decoded.pixels == D3DX::PixelData::Dxt1   ? DxtBlocks::Kind::Dxt1
                                 : decoded.pixels == D3DX::PixelData::Dxt3 ? DxtBlocks::Kind::Dxt3
                                                                           : DxtBlocks::Kind::Dxt5;
    for (D3DX::ImageLevel& level : levels) {
      // Decoding goes to a separate buffer because the level's own bytes are its source; they are
      // replaced only afterwards.
      Bytes rgba(size_t(level.width) * level.height * 4);
      DxtBlocks::Decode(kind, level.bytes.data(),
                        (level.width + 3) / 4 * DxtBlocks::BlockBytes(kind), level.width,
                        level.height, rgba.data());
      level.bytes = std::move(rgba);
    }
  }
  // The last level stays even if it is too large, so callers can use levels[0]. A full chain from
  // 256 x 256 loses four levels and starts at 16 x 16.
  while (levels.size() > 1 && std::max(levels[0].width, levels[0].height) > kLargestTextureSide)
    levels.erase(levels.begin());
  return levels;
}

// The stb writers may deliver one image in several calls, so each piece is added at the end. The
// context must be the Bytes vector passed along with this callback.
void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

void WriteImageFormats(const D3DX::ImageLevel& level, const fs::path& stem) {
  const int w = int(level.width), h = int(level.height);
  const uint8_t* rgba = level.bytes.data();
  Bytes png, tga, bmp, jpg;
  stbi_write_png_to_func(AppendToVector, &png, w, h, 4, rgba, w * 4);
  stbi_write_tga_to_func(AppendToVector, &tga, w, h, 4, rgba);
  stbi_write_bmp_to_func(AppendToVector, &bmp, w, h, 4, rgba);
  // JPEG has no alpha channel, so the fourth component is ignored; 90 is the quality.
  stbi_write_jpg_to_func(AppendToVector, &jpg, w, h, 4, rgba, 90);
  WriteFile(stem.string() + ".png", png);
  WriteFile(stem.string() + ".tga", tga);
  WriteFile(stem.string() + ".bmp", bmp);
  WriteFile(stem.string() + ".jpg", jpg);
}

// Every texture as a small 32-bit DDS of the same name (the fuzzers' scenes use
// these); the logo and a brick also in every other encoding and format.
void MakeTextureSeeds(const fs::path& data, const fs::path& out) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    if (entry.path().extension() != ".dds") continue;
    const Levels levels = SmallLevels(entry.path());
    const fs::path stem = out / entry.path().stem();
    WriteFile(stem.string() + ".dds", EncodeDds(levels, DdsEncoding::Bgra32));
    const std::string name = entry.path().stem().string();
    if (name != "logo" && name != "redBrick") continue;
    WriteFile(stem.string() + "_24bit.dds", EncodeDds(levels, DdsEncoding::Bgr24));
    WriteFile(stem.string() + "_dxt1.dds", EncodeDds(levels, DdsEncoding::Dxt1));
    WriteFile(stem.string() + "_dxt5.dds", EncodeDds(levels, DdsEncoding::Dxt5));
    WriteFile(stem.string() + "_dx10.dds", EncodeDds(levels, DdsEncoding::Dx10Bgra));
    // These formats hold a single image, so only the largest kept level goes in.
    WriteImageFormats(levels[0], stem);
  }
}

// ---- Sounds --------------------------------------------------------------------

struct WavFormat {
  // Becomes part of the seed's file name, as in music_pcm8.wav, so it must differ between formats.
  const char* name;
  uint16_t tag;  // 1 PCM, 3 float, 7 mu-law
  uint16_t bits;
};

// Encodes one sample as sign, 3-bit exponent and 4-bit mantissa, all inverted. For 1000 the biased
// magnitude is 1132, whose highest set bit is 0x400, so the exponent is 3; the mantissa is (1132
// >> 6) & 15 = 1, and ~0x31 gives 0xCE.
uint8_t ToMuLaw(int16_t sample) {
  const int bias = 0x84, clip = 32635;
  const int sign = sample < 0 ? 0x80 : 0;
  // Widening before the negation lets -32768 be negated. The clip keeps the sum within 15 bits
  // (32635 + 132 = 32767), and the bias ensures that a bit from 0x80 upwards is set for the
  // exponent search to find.
  int magnitude = std::min(sample < 0 ? -int(sample) : int(sample), clip) + bias;
  int exponent = 7;
  for (int mask = 0x4000; !(magnitude & mask) && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
  return uint8_t(~(sign | exponent << 4 | mantissa));
}

// The tag is tested before the width. The float and mu-law branches write 4 bytes and 1 byte
// whatever the bits field says, so their table entries must state 32 and 8 for the header to
// agree.
void PutSample(Bytes& out, int16_t sample, const WavFormat& format) {
  if (format.tag == 7) {
    out.push_back(ToMuLaw(sample));
  } else if (format.tag == 3) {
    float value = sample / 32768.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
  } else if (format.bits == 8) {
    // WAV samples of 8 bits are unsigned with silence at 128: -32768 becomes 0 and 32767 becomes
    // 255.
    out.push_back(uint8_t((sample >> 8) + 128));
  } else {
    // Wider formats carry the sample in their top 16 bits, so loudness is unchanged. At 24 bits a
    // sample of 1 becomes 256, written as 00 01 00.
    const int32_t wide = int32_t(sample) << (format.bits - 16);
    for (int b = 0; b < format.bits / 8; ++b) out.push_back(uint8_t(wide >> (8 * b)));
  }
}

Bytes EncodeWav(const std::vector<int16_t>& interleaved, uint16_t channels, uint32_t rate,
                const WavFormat& format) {
  // The samples are encoded before the header because two of its fields depend on their total
  // size.
  Bytes samples;
  for (int16_t sample : interleaved) PutSample(samples, sample, format);
  const uint16_t blockAlign = uint16_t(channels * format.bits / 8);
  Bytes out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field: "WAVE", the format chunk with its 8-byte head, the data
  // chunk's head and the samples. 256 stereo frames at 16 bits are 1024 bytes, so the value is
  // 1060.
  Put32(out, uint32_t(4 + 8 + 16 + 8 + samples.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, format.tag);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, format.bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, uint32_t(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

// The music as the sound builder writes it (IMA ADPCM: a "fmt " chunk of 20
// bytes, "fact" and "data") cut to its first blocks, and its first frames,
// decoded, in each other sample format, in stereo, and in mono at 16 bits.
void MakeSoundSeeds(const fs::path& wav, const fs::path& out) {
  const Bytes bytes = ReadFile(wav);
  const uint8_t* data = bytes.data();
  constexpr size_t kDataAt = 60;  // where the blocks start
  // The size test comes first, so the comparisons after it stay inside the file. The fixed offsets
  // used below hold only for this exact chunk layout.
  if (bytes.size() < kDataAt || std::memcmp(data + 12, "fmt ", 4) != 0 || Get32(data + 16) != 20 ||
      std::memcmp(data + 40, "fact", 4) != 0 || std::memcmp(data + 52, "data", 4) != 0)
    Fail("unexpected layout of " + wav.string());
  const uint16_t channels = uint16_t(data[22] | data[23] << 8);
  const uint32_t rate = Get32(data + 24);
  const uint16_t blockAlign = uint16_t(data[32] | data[33] << 8);
  const uint16_t framesPerBlock = uint16_t(data[38] | data[39] << 8);

  // Only whole blocks can be decoded. With 100 frames per block this gives 2; with 505 the
  // division gives 0 and is raised to 1.
  const uint32_t blocks = std::max<uint32_t>(1, kSoundFrames / framesPerBlock);
  Bytes cut(bytes.begin(), bytes.begin() + kDataAt);
  const size_t blockBytes = std::min(size_t(blocks) * blockAlign, bytes.size() - kDataAt);
  cut.insert(cut.end(), bytes.begin() + kDataAt, bytes.begin() + kDataAt + blockBytes);
  const auto set32 = [&cut](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) cut[at + i] = uint8_t(value >> (8 * i));
  };
  // The copied header still describes the full music. The RIFF size, the frame count in "fact" and
  // the data size are rewritten to match the cut.
  set32(4, uint32_t(cut.size() - 8));
  set32(48, uint32_t(blockBytes / blockAlign) * framesPerBlock);
  set32(56, uint32_t(blockBytes));
  WriteFile(out / "music_ima_adpcm.wav", cut);

  // Asking for the file's own rate and channel count in signed 16-bit little-endian fixes the
  // layout that the byte pairs below are joined from.
  SDL_AudioSpec pcm16{};
  pcm16.freq = int(rate);
  pcm16.format = AUDIO_S16LSB;
  pcm16.channels = uint8_t(channels);
  std::vector<uint8_t> decoded;
  if (!Platform::DecodeWav(cut, pcm16, decoded)) Fail("cannot decode " + wav.string());
  // Counts samples over all channels, not frames; the decoded size is halved because each sample
  // takes two bytes.
  const size_t count = std::min<size_t>(kSoundFrames * channels, decoded.size() / 2);
  std::vector<int16_t> interleaved(count), mono;
  for (size_t i = 0; i < count; ++i)
    interleaved[i] = int16_t(decoded[2 * i] | decoded[2 * i + 1] << 8);
  // Mono takes the first channel of each frame and does not mix the channels.
  for (size_t i = 0; i < count; i += channels) mono.push_back(interleaved[i]);
  // The order matters: the mono file below picks the 16-bit entry by its index, 1.
  const WavFormat formats[] = {{"pcm8", 1, 8},   {"pcm16", 1, 16},   {"pcm24", 1, 24},
                               {"pcm32", 1, 32}, {"float32", 3, 32}, {"mulaw", 7, 8}};
  for (const WavFormat& format : formats)
    WriteFile(out / ("music_" + std::string(format.name) + ".wav"),
              EncodeWav(interleaved, channels, rate, format));
  WriteFile(out / "music_mono16.wav", EncodeWav(mono, 1, rate, formats[1]));
}

// ---- Meshes ----------------------------------------------------------------------

// The first vertices of a mesh and the triangles among them.
Bytes CutMesh(const Bytes& mesh) {
  // The layout read here is two 32-bit counts, vertices of 60 bytes each, then 32-bit indices.
  const uint32_t vertexCount = Get32(mesh.data()), indexCount = Get32(mesh.data() + 4);
  const uint32_t kept = std::min(vertexCount, kMeshVertices);
  const uint8_t* indices = mesh.data() + 8 + size_t(vertexCount) * 60;
  Bytes triangles;
  for (uint32_t t = 0; t + 2 < indexCount; t += 3) {
    const uint8_t* triangle = indices + size_t(t) * 4;
    // Kept vertices come from the start of the list and keep their numbers, so the triangles can
    // be copied without renumbering. One corner outside the cut drops the whole triangle.
    if (Get32(triangle) < kept && Get32(triangle + 4) < kept && Get32(triangle + 8) < kept)
      triangles.insert(triangles.end(), triangle, triangle + 12);
  }
  Bytes out;
  Put32(out, kept);
  // The header wants indices, not bytes or triangles: five triangles are 60 bytes, hence 15.
  Put32(out, uint32_t(triangles.size() / 4));
  out.insert(out.end(), mesh.begin() + 8, mesh.begin() + 8 + size_t(kept) * 60);
  out.insert(out.end(), triangles.begin(), triangles.end());
  return out;
}

// Overwriting lets the tool run again on an existing corpus, where a plain copy would fail.
void MakeMeshSeeds(const fs::path& data, const fs::path& out) {
  fs::copy_file(data / "plane.mesh.bin", out / "plane.mesh.bin",
                fs::copy_options::overwrite_existing);
  WriteFile(out / "character_cut.mesh.bin", CutMesh(ReadFile(data / "character.mesh.bin")));
}

// The extension includes its dot and must match exactly. Subdirectories are not searched.
void CopyAll(const fs::path& data, const char* extension, const fs::path& out) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data))
    if (entry.path().extension() == extension)
      fs::copy_file(entry.path(), out / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
}

// The game's programs that are bytecode, and the tests' programs (flow control on the
// device's registers and a vertex program's relative read of its definitions among them).
void MakeBytecodeSeeds(const fs::path& data, const fs::path& out) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    if (entry.path().extension() != ".shd") continue;
    const Bytes program = ReadFile(entry.path());
    // The extension does not tell bytecode from other programs, so the content decides; those that
    // fail this test still reach the "shader" corpus through CopyAll.
    if (Direct3D9::Bytecode::LooksLikeBytecode(program.data(), program.size()))
      WriteFile(out / entry.path().filename(), program);
  }
  // Files are numbered from 1 in the order of DrawCases, so inserting a case there shifts the
  // names of those after it.
  int number = 0;
  for (const BytecodeCases::DrawCase& c : BytecodeCases::DrawCases())
    WriteFile(out / ("case" + std::to_string(++number) + ".shd"), c.program.Bytes());
  WriteFile(out / "passThrough.shd", ShaderTokens::PassThroughVertexProgram().Bytes());
  WriteFile(out / "deviceFlow.shd", BytecodeCases::DeviceFlowProgram().Bytes());
  WriteFile(out / "relativeDefinition.shd", BytecodeCases::RelativeDefinitionProgram().Bytes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: seedmaker GAME_DATA_DIR CORPUS_DIR");
  const fs::path data = argv[1], corpus = argv[2];
  // The directories must exist before the makers run, since opening a file for writing does not
  // create its folder. Ones already present are left as they are.
  for (const char* name : {"texture", "sound", "mesh", "shader", "material", "bytecode"})
    fs::create_directories(corpus / name);
  MakeTextureSeeds(data, corpus / "texture");
  MakeSoundSeeds(data / "LevelOne.wav", corpus / "sound");
  MakeMeshSeeds(data, corpus / "mesh");
  CopyAll(data, ".shd", corpus / "shader");
  CopyAll(data, ".material", corpus / "material");
  MakeBytecodeSeeds(data, corpus / "bytecode");
  return 0;
}
