// D3DX's services on the stand-in: the device's call log and refusals (so one log
// tells D3DX's calls among the device's), the test seam, the reads the stand-in's
// ReadFile remembers, and POSIX files. The one file of this folder that sees the
// stand-in's own headers.
#include "Platform/D3DX/Services.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Harness/TestSeamHooks.h"
#include "Platform/Internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace D3DX {
namespace {

// Files beyond this are refused before reading: no texture a device holds needs more.
constexpr off_t kMaxFileSize = off_t(1) << 30;

// Closes the descriptor on every way out.
struct OpenFile {
  explicit OpenFile(const char* path) : descriptor(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (descriptor >= 0) close(descriptor);
  }
  const int descriptor;
};

}  // namespace

#ifdef QUILLON_TEST_SEAM
bool ForcedToFail(FailableCall call) { return TestSeam::ShouldFail(call); }
#endif

HRESULT Refuse(const char* call, Refusal reason, HRESULT code) {
  return Direct3D9::Refuse(call, reason, code);
}

HRESULT Refuse(const char* call, Refusal reason, const std::string& detail, HRESULT code) {
  return Direct3D9::Refuse(call, reason, detail, code);
}

bool KnownProgramBytes(const void* program, size_t& bytes) {
  return Platform::BytesReadInto(program, bytes);
}

std::optional<Refusal> ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  const OpenFile file(path);
  struct stat status;
  if (file.descriptor < 0 || fstat(file.descriptor, &status) != 0)
    return Refusal::FileCannotBeOpened;
  if (!S_ISREG(status.st_mode)) return Refusal::NotARegularFile;
  if (status.st_size > kMaxFileSize) return Refusal::FileBeyond1GiB;
  bytes.resize(size_t(status.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.descriptor, bytes.data() + done, bytes.size() - done);
    if (got <= 0) return Refusal::FileCannotBeRead;  // an error, or it shrank under us
    done += size_t(got);
  }
  return std::nullopt;
}

}  // namespace D3DX

// The documented identities of the interfaces D3DX's constant table answers to.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ID3DXBuffer = {
    0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x02}};
const IID IID_ID3DXConstantTable = {
    0xAB3C758F, 0x093E, 0x4356, {0xB7, 0x62, 0x4D, 0xB1, 0x8F, 0x1B, 0x3A, 0x01}};
