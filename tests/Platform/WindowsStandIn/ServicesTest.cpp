// Files, error text, message boxes, icons and sound.
#include "Platform/Harness/TestSeam.h"
#include "Platform/Windows.h"
#include "Platform/WindowsStandIn/Icons.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the Windows calls through real temporary files and SDL sound, and judges them by return
// value, last error and what the test seam recorded. The fixture resets the seam and makes a new
// folder for each test, so an armed failure, a chosen answer or a recorded box belongs to one
// test. The sound tests write small WAV files built in memory, play them and then inspect the
// samples the seam reports, and they skip themselves where no audio device opens.
std::string TemporaryFolder() {
  char pattern[] = "/tmp/platform_windows_XXXXXX";
  const char* folder = mkdtemp(pattern);
  return folder ? folder : "/tmp";
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // ASSERT_NE returns from this helper only, which is why it must return void; the calling test is
  // marked failed but runs on.
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string ErrorText(DWORD code) {
  LPSTR buffer = nullptr;
  // With ALLOCATE_BUFFER the call stores the address of a block of its own in buffer, so it is
  // given the address of the pointer, cast to LPSTR; the size 1 is then only a minimum. The caller
  // owns that block and must release it with LocalFree.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 1, nullptr);
  // The text is copied out here because the block is freed on the next line.
  std::string text = length ? std::string(buffer, length) : "Unknown Windows Error";
  EXPECT_EQ(LocalFree(buffer), nullptr);
  return text;
}

class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Tests below count the recorded message boxes from zero, which holds only if the seam is
    // cleared first.
    TestSeam::Reset();
    folder = TemporaryFolder();
  }
  void TearDown() override {
    std::remove((folder + "/data.bin").c_str());
    std::remove((folder + "/sound.wav").c_str());
    rmdir(folder.c_str());
  }
  std::string folder;
};

TEST_F(ServicesTest, FilesReadWholeAndReportWindowsErrors) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  WriteFile(folder + "/data.bin", bytes);
  HANDLE file = CreateFileA((folder + "/data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 5);
  uint8_t buffer[8] = {};
  DWORD read = 0;
  // Asking for 8 bytes of a 5-byte file succeeds and reports 5.
  ASSERT_TRUE(ReadFile(file, buffer, 8, &read, nullptr));  // short read at the end
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), bytes);
  // At the end of the file a read still succeeds, with a count of 0; a caller that loops must stop
  // on the count, not on a failure.
  ASSERT_TRUE(ReadFile(file, buffer, 8, &read, nullptr));
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(CloseHandle(file));
  // Closed a second time on purpose: a handle that is no longer open must be refused with its own
  // error code.
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

  // The codes tell a missing last part of the path from a missing folder on the way to it; a
  // folder opened as if it were a file counts as access denied.
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {{folder + "/missing.bin", ERROR_FILE_NOT_FOUND},
               {folder + "/missing/data.bin", ERROR_PATH_NOT_FOUND},
               {folder, ERROR_ACCESS_DENIED}};
  for (const Case& c : cases) {
    // Cleared so that the code checked below must come from this call and not from the row before.
    SetLastError(0);
    EXPECT_EQ(CreateFileA(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE)
        << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }

  EXPECT_EQ(GetFileAttributesA((folder + "/missing.bin").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA((folder + "/data.bin").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));

  // The file exists and opened earlier in this test, so the failure below can come only from the
  // seam.
  TestSeam::FailCall(FailableCall::CreateFileA, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(CreateFileA((folder + "/data.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
}

TEST_F(ServicesTest, ErrorTextEndsInALineBreakAndUnknownCodesHaveNone) {
  EXPECT_EQ(ErrorText(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.\r\n");
  EXPECT_EQ(ErrorText(ERROR_ACCESS_DENIED), "Access is denied.\r\n");
  EXPECT_EQ(ErrorText(ERROR_CLASS_HAS_WINDOWS), "Class still has open windows.\r\n");
  EXPECT_EQ(ErrorText(0xDEAD), "Unknown Windows Error");
  // ErrorText calls LocalFree after the failed FormatMessageA, so this also requires that freeing
  // leaves the last error alone.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
}

// Each service the seam can fail fails once with its failure value and the seam's code
// as the last error, and then works again: the failure is the seam's, not the call's.
TEST_F(ServicesTest, EachFailableServiceFailsOnceWithItsFailureValueAndTheCode) {
  // 4 by 4 pixels of 4 bytes each, matching the 32 bits in the table below. Static storage keeps
  // the data valid after the test returns, whether or not the registration copies it.
  static const uint8_t pixels[4 * 4 * 4] = {};
  static const Platform::IconImage images[] = {{4, 4, 32, pixels, nullptr, nullptr}};
  Platform::RegisterIconResource(4244, images, 1);
  // Only the address matters: it serves as a non-null instance handle that no other object shares.
  static char module;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&module);
  TestSeam::AnswerMessageBoxes(IDOK);
  struct Case {
    FailableCall call;
    // Returns whether the call gave its success value, so the loop can run the same check once
    // with the failure armed and once without.
    std::function<bool()> works;
  };
  const Case cases[] = {
      {FailableCall::FormatMessageA,
       [] {
         char text[128];
         return FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, text,
                               sizeof text, nullptr) != 0;
       }},
      {FailableCall::LocalFree,
       [] {
         LPSTR text = nullptr;
         FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                        ERROR_ACCESS_DENIED, 0, reinterpret_cast<LPSTR>(&text), 1, nullptr);
         // While the failure is armed, this returns the block instead of null. The armed failure
         // is then used up, so the second LocalFree really releases it; that call must not change
         // the last error, which the loop reads afterwards.
         if (LocalFree(text) == nullptr) return true;
         LocalFree(text);  // a failed free keeps the block, as on Windows
         return false;
       }},
      {FailableCall::GetFileAttributesA,
       [this] { return GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES; }},
      {FailableCall::LoadIconA,
       [instance] { return LoadIconA(instance, MAKEINTRESOURCEA(4244)) != nullptr; }},
      {FailableCall::LoadCursorA, [] { return LoadCursorA(nullptr, IDC_ARROW) != nullptr; }},
      {FailableCall::MessageBoxA,
       [] {
         // Captured only to keep the box's line out of the test's own output.
         testing::internal::CaptureStderr();
         const int answer = MessageBoxA(nullptr, "Saved.", "Note", MB_OK);
         testing::internal::GetCapturedStderr();
         return answer == IDOK;
       }},
  };
  const DWORD code = ERROR_NOT_ENOUGH_MEMORY;
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.call));
    TestSeam::FailCall(c.call, code);
    // Set to 0 after arming, so the code found below was set by the failing call itself.
    SetLastError(0);
    EXPECT_FALSE(c.works());
    EXPECT_EQ(GetLastError(), code);
    EXPECT_TRUE(c.works());
  }
  EXPECT_EQ(TestSeam::MessageBoxes().size(), 1u);  // the failed box was never shown
}

TEST_F(ServicesTest, MessageBoxesAreWrittenToStandardErrorAndRecorded) {
  // The rows also fix the details of the line: a null caption reads "Error", a line break is
  // written as a backslash and an n, with the carriage return dropped, so each box stays on one
  // line, and a yes/no question that nobody answers gives IDNO.
  struct Case {
    const char* text;
    const char* caption;
    UINT type;
    const char* line;
    int answer;
  } cases[] = {
      {"Windows failed to resize the main window: Access is denied.\r\n", nullptr,
       MB_OK | MB_ICONERROR,
       "message box [error] Error: Windows failed to resize the main window: Access is "
       "denied.\\n\n",
       IDOK},
      {"Are you sure you want to quit?", "Exit Program?", MB_YESNO | MB_ICONQUESTION,
       "message box [question] Exit Program?: Are you sure you want to quit?\n", IDNO},
      {"one\ntwo", "Note", MB_OK, "message box [information] Note: one\\ntwo\n", IDOK},
      {"careful", "Warn", MB_OK | MB_ICONWARNING, "message box [warning] Warn: careful\n", IDOK},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, c.text, c.caption, c.type);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(answer, c.answer);
  }
  ASSERT_EQ(TestSeam::MessageBoxes().size(), 4u);
  EXPECT_TRUE(TestSeam::MessageBoxes()[0].captionWasNull);
  EXPECT_EQ(TestSeam::MessageBoxes()[1].caption, "Exit Program?");
  EXPECT_EQ(TestSeam::MessageBoxes()[1].type, UINT(MB_YESNO | MB_ICONQUESTION));
  // From here a yes/no box gets IDYES instead of the IDNO seen above.
  TestSeam::AnswerMessageBoxes(IDYES);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Exit Program?", MB_YESNO | MB_ICONQUESTION), IDYES);
  testing::internal::GetCapturedStderr();
}

TEST_F(ServicesTest, IconsAreTheExecutablesRegisteredResources) {
  static const uint8_t pixels[4 * 4 * 4] = {};
  static const Platform::IconImage images[] = {{4, 4, 32, pixels, nullptr, nullptr}};
  Platform::RegisterIconResource(4242, images, 1);
  static char module;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&module);
  EXPECT_NE(LoadIconA(instance, MAKEINTRESOURCEA(4242)), nullptr);
  // This number was not registered, so the lookup must fail instead of returning some other icon.
  EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCEA(4243)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

// 0.2 s of a mono square wave at 8 kHz in the given WAV encoding (format tag 1
// PCM, 3 float, 7 mu-law), small enough to convert at once.
std::vector<uint8_t> ToneWav(int formatTag, int bits, uint32_t rate = 8000) {
  // The sample count is fixed, so the rate sets the length: 1600 samples last 0.2 s at 8000 Hz but
  // 1600 s at 1 Hz. With one channel, blockAlign is the bytes of one sample, so 16 bits give 2 and
  // a data size of 3200.
  const uint32_t samples = 1600, blockAlign = uint32_t(bits / 8);
  const uint32_t dataSize = samples * blockAlign;
  std::vector<uint8_t> bytes;
  // Writes the low bytes of a value, lowest first, as RIFF wants them: put(0x1234, 2) appends
  // 0x34, then 0x12.
  auto put = [&bytes](uint32_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
  };
  auto tag = [&bytes](const char* name) { bytes.insert(bytes.end(), name, name + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte start: the headers take 44 bytes in all, so 36 plus
  // the data remain.
  put(36 + dataSize, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(uint32_t(formatTag), 2);
  put(1, 2);
  put(rate, 4);
  put(rate * blockAlign, 4);
  put(blockAlign, 2);
  put(uint32_t(bits), 2);
  tag("data");
  put(dataSize, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    // 20 samples high and 20 low make a period of 40, which is 200 Hz at 8000 samples per second.
    const bool high = (i % 40) < 20;
    if (formatTag == 3) {
      const float value = high ? 0.1f : -0.1f;
      uint32_t raw;
      // The bits of the float are copied unchanged, since a conversion to an integer would turn
      // 0.1 into 0.
      std::memcpy(&raw, &value, 4);
      put(raw, 4);
    } else if (formatTag == 7 || bits == 8) {
      // 8-bit PCM is unsigned with silence at 0x80, so these lie above and below the middle; in
      // mu-law the two differ only in the sign bit.
      put(high ? 0xA0 : 0x20, 1);
    } else {
      put(high ? 0x10000000u : 0xF0000000u, blockAlign);  // top bytes only matter
    }
  }
  return bytes;
}

double Seconds(const TestSeam::Sound& sound) {
  // Takes one sample per moment, as in mono: 1600 samples at 8000 give 0.2. A rate of 0 gives 0
  // instead of a division by zero.
  return sound.samplesPerSecond ? double(sound.samples.size()) / sound.samplesPerSecond : 0.0;
}

float Peak(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0.0f;
  // The range is cut off at the end of the samples, and an empty range gives a peak of 0.
  for (size_t i = from; i < to && i < samples.size(); ++i)
    peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// With SDL's dummy driver a device exists and nothing is heard.
TEST_F(ServicesTest, PlaySoundLoopsAFileInAnyEncodingSdlReads) {
  // The last 0 keeps a driver that the environment already names.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string path = folder + "/sound.wav";
  WriteFile(path, ToneWav(1, 16));
  testing::internal::CaptureStderr();
  const BOOL played = PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_LOOP);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  if (!played) GTEST_SKIP() << "no audio device here";
  const TestSeam::Sound sound = TestSeam::PlayingSound();
  EXPECT_TRUE(sound.looping);
  // The tolerance leaves room for a few samples gained or lost in conversion.
  EXPECT_NEAR(Seconds(sound), 0.2, 0.01);
  const struct { int formatTag, bits; } encodings[] = {{1, 8}, {1, 24}, {1, 32}, {3, 32}, {7, 8}};
  for (const auto& encoding : encodings) {  // each call replaces the sound before
    WriteFile(path, ToneWav(encoding.formatTag, encoding.bits));
    EXPECT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_LOOP))
        << "format " << encoding.formatTag << ", " << encoding.bits << " bits";
    EXPECT_NEAR(Seconds(TestSeam::PlayingSound()), 0.2, 0.01);
  }
  // A data chunk that claims about a gigabyte in a file of a few kilobytes is
  // refused before anything is allocated for it.
  std::vector<uint8_t> overlong = ToneWav(1, 16);
  const uint8_t claimed[4] = {0x00, 0x02, 0x53, 0x44};
  // Offset 40 holds the data chunk's size: 12 bytes of RIFF header, 24 of format chunk and 4 of
  // tag come before it. Read lowest byte first, the claim is 0x44530200, or 1,146,290,688 bytes.
  std::copy(claimed, claimed + 4, overlong.begin() + 40);
  WriteFile(path, overlong);
  EXPECT_FALSE(PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_LOOP | SND_NODEFAULT));
  // A null name stops whatever is playing and counts as success.
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_TRUE(TestSeam::PlayingSound().samples.empty());
}

// Where the named sound cannot be played, the default sound plays instead (a
// short chime that fades out, so it loops without a click), as the flags ask;
// SND_NODEFAULT asks for silence and a failure instead.
TEST_F(ServicesTest, ASoundThatCannotBePlayedGivesTheDefaultChimeUnlessNoDefaultIsAsked) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WriteFile(folder + "/sound.wav", ToneWav(1, 16));
  if (!PlaySoundA((folder + "/sound.wav").c_str(), nullptr, SND_ASYNC))
    GTEST_SKIP() << "no audio device here";
  // A valid 12-byte RIFF and WAVE start with no chunks after it, so there is neither a format nor
  // data to play.
  WriteFile(folder + "/data.bin", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  // Found by fuzz_wav: SDL's resampler asked calloc for a negative count.
  WriteFile(folder + "/fast.wav", ToneWav(1, 8, 16441536));
  // Found by fuzz_wav: a few hundred bytes at 1 Hz became minutes of sound,
  // half a gigabyte and seconds of resampling.
  WriteFile(folder + "/slow.wav", ToneWav(1, 8, 1));
  const struct {
    const char* why;
    std::string path;
  } unplayable[] = {{"missing", folder + "/missing.wav"},
                    {"not a WAV", folder + "/data.bin"},
                    {"a rate no sound device plays (16 MHz)", folder + "/fast.wav"},
                    {"a rate no sound device plays (1 Hz)", folder + "/slow.wav"},
                    {"a folder", folder}};
  for (const auto& c : unplayable) {
    SCOPED_TRACE(c.why);
    for (const DWORD flags : {DWORD(SND_ASYNC | SND_LOOP), DWORD(SND_ASYNC)}) {
      // Silence first, so that a sound found after the next call cannot be left over from the
      // previous round.
      EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
      EXPECT_TRUE(PlaySoundA(c.path.c_str(), nullptr, flags));
      const TestSeam::Sound chime = TestSeam::PlayingSound();
      EXPECT_EQ(chime.looping, (flags & SND_LOOP) != 0);
      EXPECT_GT(Seconds(chime), 0.5);
      EXPECT_LT(Seconds(chime), 2.0);
      // A hundredth of the rate is 10 ms of samples, for example 441 at 44100 Hz. The checks below
      // thus cover the first 100 ms and the last 10 ms.
      const size_t tenMilliseconds = size_t(chime.samplesPerSecond / 100);
      EXPECT_GT(Peak(chime.samples, 0, tenMilliseconds * 10), 0.1f);  // heard at once
      EXPECT_LT(Peak(chime.samples, chime.samples.size() - tenMilliseconds, chime.samples.size()),
                0.01f);
    }
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    SetLastError(0);
    EXPECT_FALSE(PlaySoundA(c.path.c_str(), nullptr, SND_ASYNC | SND_LOOP | SND_NODEFAULT));
    // Every row ends in this one code, even where the file exists but cannot be played.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(TestSeam::PlayingSound().samples.empty());
  }
}

}  // namespace
