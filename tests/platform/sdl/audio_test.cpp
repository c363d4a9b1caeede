#include "platform/sdl/audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kelmo {
namespace {

// SDL's "disk" driver: a device that writes what it plays to a file, at the pace of a sound
// card. Each opening of the device starts the file anew.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("kelmo_audio_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove(file_); }

  // The samples the device played since it was last opened.
  std::vector<float> Played() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
  }

  // Calls Idle until the device has closed, for at most `seconds`.
  static bool ClosesWithin(SdlAudio& audio, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (audio.Open() && std::chrono::steady_clock::now() < end) {
      audio.Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !audio.Open();
  }

  std::filesystem::path file_;
};

// Where the sound starts and stops it is already near silence: no click.
void ExpectSoftEdges(const std::vector<float>& samples, const char* when) {
  std::size_t first = 0, last = 0, loud = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (first == 0) first = i + 1;
    last = i + 1;
    ++loud;
  }
  ASSERT_GT(loud, 2000u) << when << ": the note was not played";
  EXPECT_LT(std::fabs(samples[first - 1]), 0.02f) << when << ": the sound starts with a step";
  EXPECT_LT(std::fabs(samples[last - 1]), 0.02f) << when << ": the sound stops with a step";
}

TEST_F(DiskAudio, QuietDeviceClosesAndOpensAgainForTheNextNotes) {
  SdlAudio audio(0.05);
  ASSERT_TRUE(audio.Available());
  EXPECT_FALSE(audio.Open()) << "open with nothing to play";
  // The driver lists its device: found without opening it, which would start the file.
  EXPECT_FALSE(std::filesystem::exists(file_)) << "opened at start";

  audio.Play({{440, 0.1}});
  EXPECT_TRUE(audio.Open());
  audio.Idle();
  EXPECT_TRUE(audio.Open()) << "closed while the note plays";
  ASSERT_TRUE(ClosesWithin(audio, 2.0)) << "still open long after the note";
  ExpectSoftEdges(Played(), "first note");

  audio.Play({{0, 0.02}, {660, 0.1}});
  EXPECT_TRUE(audio.Open());
  ASSERT_TRUE(ClosesWithin(audio, 2.0));
  ExpectSoftEdges(Played(), "after opening again");
}

TEST_F(DiskAudio, PlaysAtTheVolumeGiven) {
  for (int volume : {0, 40, 100}) {
    SCOPED_TRACE("volume " + std::to_string(volume));
    SdlAudio audio(0.05, volume);
    audio.Play({{440, 0.1}});
    ASSERT_TRUE(ClosesWithin(audio, 2.0));
    const std::vector<float> played = Played();
    ASSERT_GT(played.size(), 4000u) << "the device did not play the note";
    float peak = 0;
    for (float s : played) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, VolumeAmplitude(volume), 0.02f * VolumeAmplitude(volume));
  }
}

// An ALSA configuration of its own for the rest of the process; removed with the object.
class AlsaConfig {
 public:
  explicit AlsaConfig(const std::string& text)
      : path_(std::filesystem::temp_directory_path() /
              ("kelmo_asound_" + std::to_string(::getpid()) + ".conf")) {
    std::ofstream(path_) << text;
    setenv("ALSA_CONFIG_PATH", path_.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
  }
  ~AlsaConfig() { std::filesystem::remove(path_); }

 private:
  std::filesystem::path path_;
};

// A device that ALSA does not list but that opens (its samples go to a file): found by
// opening it, and kept open, paused, for the first notes instead of closed at once.
TEST(SdlAudio, DeviceFoundByOpeningItPlaysTheFirstNotesAndClosesWhenQuiet) {
  const auto played = std::filesystem::temp_directory_path() /
                      ("kelmo_alsa_" + std::to_string(::getpid()) + ".raw");
  const AlsaConfig config("pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" +
                          played.string() + "\"\n  format \"raw\"\n}\n");
  {
    SdlAudio audio(0.05);
    ASSERT_TRUE(audio.Available());
    EXPECT_TRUE(audio.Open()) << "closed at start";
    audio.Play({{440, 0.1}});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (audio.Open() && std::chrono::steady_clock::now() < end) {
      audio.Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(audio.Open()) << "still open long after the note";
  }
  std::ifstream in(played, std::ios::binary);
  std::vector<float> samples;
  for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
  ExpectSoftEdges(samples, "first note");
  std::filesystem::remove(played);
}

// No device: an unknown driver, and ALSA with a configuration whose default device names a
// sound card that is not there (ALSA prints several lines of its own about it).
TEST(SdlAudio, WithoutADeviceTheGameIsSilentAndSaysSoInOneLine) {
  const AlsaConfig config("pcm.!default {\n  type hw\n  card nosuchcard\n}\n");
  for (const char* driver : {"no such driver", "alsa"}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    testing::internal::CaptureStderr();
    {
      SdlAudio audio;
      EXPECT_FALSE(audio.Available()) << driver;
      audio.Play({{440, 0.1}});
      EXPECT_FALSE(audio.Open()) << driver;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("silent"), std::string::npos) << driver << ": " << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << driver << ": more than one line: " << said;
  }
}

}  // namespace
}  // namespace kelmo
