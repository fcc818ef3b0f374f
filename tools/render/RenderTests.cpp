// The render tool against the engine run directly: the same file, the same block size, the same
// settings must give the same gain reduction and the same audio.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "RenderOptions.h"
#include "core/MeterBallistics.h"
#include "engine/CompressorEngine.h"

namespace fs = std::filesystem;

namespace
{
using Channels = std::vector<std::vector<double>>;
constexpr int kRate = 44100;
// Has to equal the block size the tool runs with, because the host value advances once per block
// and both figures depend on where the blocks end. Tests that pass no --block rely on the tool's
// default of 512.
constexpr int kBlock = 512;

// Gives each test its own temporary directory, named after the process ID and the test, so that
// parallel runs do not overwrite one another's files. The helpers write a programme, run the tool
// on it and pick figures out of its report.
class RenderTool : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDir = fs::temp_directory_path() / ("tq_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mDir);
  }
  void TearDown() override { fs::remove_all(mDir); }

  // Drum-like bursts over a sustained chord, different on each side, as 24-bit PCM: a programme
  // whose gain reduction moves all the time.
  std::string WriteProgramme(const std::string& name, int channels, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_24)
  {
    const size_t frames = kRate * 3;
    // The fixed seed makes the noise repeat from run to run.
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> interleaved(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
    {
      const double t = static_cast<double>(i) / kRate;
      const double beat = std::fmod(t, 0.375);
      // A hit every 0.375 s decays to about exp(-6.75), or 0.001, before the next one. The noise
      // is drawn once per frame, outside the channel loop, so both sides share it.
      const double hit = std::exp(-beat * 18.0) * (0.7 * std::sin(2.0 * std::numbers::pi * 60.0 * beat) + 0.2 * uniform(noise));
      for (int c = 0; c < channels; ++c)
      {
        // The first partial is 220 Hz on channel 0 and 275 Hz on channel 1, and the second is
        // shifted by one radian, so swapped or merged channels would show up in a comparison.
        const double chord = 0.12 * std::sin(2.0 * std::numbers::pi * (220.0 + 55.0 * c) * t) +
                             0.08 * std::sin(2.0 * std::numbers::pi * 277.2 * t + c);
        interleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = (c == 0 ? 1.0 : 0.8) * hit + chord;
      }
    }
    const std::string path = (mDir / name).string();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = kRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr);
    sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
  }

  static Channels ReadChannels(const std::string& path)
  {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
      return {};
    std::vector<double> interleaved(static_cast<size_t>(info.frames * info.channels));
    sf_readf_double(file, interleaved.data(), info.frames);
    sf_close(file);
    Channels channels(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(info.frames)));
    // Undoes the interleaving: in a stereo file, frame 10 of channel 1 sits at index 10 * 2 + 1 =
    // 21.
    for (size_t f = 0; f < channels[0].size(); ++f)
      for (size_t c = 0; c < channels.size(); ++c)
        channels[c][f] = interleaved[f * channels.size() + c];
    return channels;
  }

  struct RunResult
  {
    // Stays -1 when the command could not be started or did not exit normally, so it cannot be
    // mistaken for success.
    int exitCode = -1;
    std::string text;
  };

  static RunResult Run(const std::string& arguments)
  {
    RunResult result;
    // The command goes through the shell, so callers quote settings that contain spaces. Joining
    // stderr to stdout lets the tests see error messages as well as the report.
    const std::string command = std::string(TQ_RENDER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
      return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe))
      result.text += buffer;
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  // Reads the number directly after the label. from_chars skips no blanks, so the label must
  // include the space after the colon. A missing label or number gives NaN, which fails the
  // EXPECT_NEAR and EXPECT_GT checks instead of passing unnoticed.
  static double Figure(const std::string& text, const std::string& label)
  {
    const size_t at = text.find(label);
    if (at == std::string::npos)
      return NAN;
    const char* begin = text.c_str() + at + label.size();
    double value = NAN;
    std::from_chars(begin, text.c_str() + text.size(), value);
    return value;
  }

  fs::path mDir;
};

struct EngineRun
{
  Channels output;
  double peakGr = 0.0;
  double averageGr = 0.0;
};

// What the plug-in does on its main path, without the plug-in: the engine per block and sample,
// the host value per block.
EngineRun RunEngine(const Channels& in, const CleanParams& clean, int type, const FetParams& fet)
{
  CompressorEngine engine;
  engine.Reset(kRate);
  const VcaParams vca;
  EngineRun run;
  const size_t frames = in[0].size();
  const bool stereo = in.size() > 1;
  run.output.assign(in.size(), std::vector<double>(frames));
  float host = 0.f;
  double sum = 0.0;
  size_t blocks = 0;
  for (size_t start = 0; start < frames; start += kBlock)
  {
    // The last block may be short: 132300 frames make 258 blocks of 512 and one of 204.
    const size_t len = std::min<size_t>(kBlock, frames - start);
    engine.PrepareBlock(clean, type, 28.0, fet, vca);
    double blockMax = 0.0;
    for (size_t k = start; k < start + len; ++k)
    {
      double l, r;
      // A mono file feeds the same sample to both inputs, and just the left result is kept.
      engine.ProcessSample(in[0][k], stereo ? in[1][k] : in[0][k], stereo, l, r);
      run.output[0][k] = l;
      if (stereo)
        run.output[1][k] = r;
      // The host value is driven by the largest reduction within the block, not by the one at its
      // last sample.
      blockMax = std::max(blockMax, engine.GetGainReductionDb());
    }
    // The host value carries over from block to block, and the actual length is passed so that a
    // short last block advances it by less time.
    host = meter::HostGrStep(host, blockMax, static_cast<int>(len), kRate);
    run.peakGr = std::max(run.peakGr, static_cast<double>(host));
    sum += host;
    ++blocks;
  }
  // Each block counts equally, even a short last one. The tool averages the same way, and the two
  // figures agree only while both do.
  run.averageGr = sum / static_cast<double>(blocks);
  return run;
}
} // namespace

// The four settings on the command line and the four CleanParams fields below must describe the
// same values, with type 0 as the character in use. The direct run reads the written file back, so
// both sides start from the same 24-bit samples and not from the generated doubles.
TEST_F(RenderTool, StereoFileAgreesWithTheEngineRunDirectly)
{
  const std::string in = WriteProgramme("programme.wav", 2);
  const std::string out = (mDir / "rendered.wav").string();
  const RunResult run = Run(in + " -o " + out + " --block 512 --set \"Threshold=-24\" --set \"Ratio=4\"" +
                            " --set \"Attack=5\" --set \"Release=120\"");
  ASSERT_EQ(run.exitCode, 0) << run.text;

  CleanParams clean;
  clean.thresholdDb = -24.0;
  clean.ratio = 4.0;
  clean.attackMs = 5.0;
  clean.releaseMs = 120.0;
  const EngineRun direct = RunEngine(ReadChannels(in), clean, 0, FetParams{});
  // Without real compression both sides could agree on 0 dB and the test would prove nothing.
  ASSERT_GT(direct.peakGr, 3.0);

  // The tool prints three decimals, which alone can be off by 0.0005.
  EXPECT_NEAR(Figure(run.text, "peak gain reduction: "), direct.peakGr, 0.001) << run.text;
  EXPECT_NEAR(Figure(run.text, "average gain reduction: "), direct.averageGr, 0.001) << run.text;
  EXPECT_GT(Figure(run.text, "real-time factor: "), 0.0) << run.text;

  // The rendered audio is the engine's, up to the 24-bit output.
  const Channels rendered = ReadChannels(out);
  ASSERT_EQ(rendered.size(), 2u);
  ASSERT_EQ(rendered[0].size(), direct.output[0].size());
  // One 24-bit step is 2^-23, about 1.2e-7 of full scale, so the tolerance leaves room for
  // rounding but not for two whole steps.
  for (size_t c = 0; c < 2; ++c)
    for (size_t k = 0; k < rendered[c].size(); ++k)
      ASSERT_NEAR(rendered[c][k], direct.output[c][k], 2e-7) << c << " " << k;
}

// Checks that choice texts land on the right indices: "FET" has to match type 2 and "8:1" ratio
// index 2 in the direct run. Each pass overwrites mono.wav in another sample format, which also
// covers reading 16-bit and float files.
TEST_F(RenderTool, ChoiceTextsSelectTheCharacter)
{
  for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_FLOAT})
  {
    const std::string in = WriteProgramme("mono.wav", 1, format);
    const RunResult run = Run(in + " --set \"Compressor Type=FET\" --set \"FET Drive=6\" --set \"FET Ratio=8:1\"");
    ASSERT_EQ(run.exitCode, 0) << run.text;

    FetParams fet;
    fet.driveDb = 6.0;
    fet.ratio = 2;
    const EngineRun direct = RunEngine(ReadChannels(in), CleanParams{}, 2, fet);
    ASSERT_GT(direct.peakGr, 1.0);
    EXPECT_NEAR(Figure(run.text, "peak gain reduction: "), direct.peakGr, 0.001) << run.text;
    EXPECT_NEAR(Figure(run.text, "average gain reduction: "), direct.averageGr, 0.001) << run.text;
  }
}

// Both runs supply the side-chain file, but just the second switches it on, so the first shows
// that the file alone causes no reduction. The input sits at 0.001, or -60 dBFS, well below the
// -30 threshold, so the reduction in the second run has to come from the side-chain.
TEST_F(RenderTool, ExternalSidechainFileDrivesTheDetector)
{
  const std::string quiet = (mDir / "quiet.wav").string();
  {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    // Interleaved stereo, so twice kRate values make one second; the tool cuts the three-second
    // side-chain to that length.
    std::vector<double> samples(kRate * 2, 0.001);
    SNDFILE* file = sf_open(quiet.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_double(file, samples.data(), kRate);
    sf_close(file);
  }
  const std::string sc = WriteProgramme("sidechain.wav", 1);
  const RunResult without = Run(quiet + " --sidechain " + sc);
  const RunResult with = Run(quiet + " --sidechain " + sc + " --set \"External Sidechain=on\" --set \"Threshold=-30\"");
  ASSERT_EQ(without.exitCode, 0) << without.text;
  ASSERT_EQ(with.exitCode, 0) << with.text;
  EXPECT_EQ(Figure(without.text, "peak gain reduction: "), 0.0);
  EXPECT_GT(Figure(with.text, "peak gain reduction: "), 5.0) << with.text;
}

// Covers refusals by the option parser as well as those that come later, from the file, the
// parameter names or their values.
TEST_F(RenderTool, RefusesUnusableCommandLines)
{
  const std::string in = WriteProgramme("in.wav", 2);
  const std::string cases[] = {
    "",
    in + " --set \"No Such Knob=1\"",
    in + " --set \"Compressor Type=LOUD\"",
    in + " --set Threshold",
    in + " --block 0",
    in + " --rate -5",
    in + " --rate abc",
    (mDir / "missing.wav").string(),
    in + " --frobnicate",
  };
  for (const std::string& args : cases)
  {
    const RunResult run = Run(args);
    EXPECT_NE(run.exitCode, 0) << args;
    // The exit code alone would also be non-zero after a crash; the prefix shows that the tool
    // itself reported the problem.
    EXPECT_NE(run.text.find("render: "), std::string::npos) << args << "\n" << run.text;
  }
}

TEST(RenderOptions, NumbersIgnoreTheLocale)
{
  EXPECT_EQ(FormatFixed(-3.14159, 3), "-3.142");
  EXPECT_EQ(FormatFixed(0.0, 1), "0.0");
  const char* argv[] = {"render", "in.wav", "--rate", "44100.5", "--block", "64", "--set", "Ratio=4,5"};
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions(8, argv, options, error)) << error;
  EXPECT_EQ(options.sampleRate, 44100.5);
  EXPECT_EQ(options.blockSize, 64);
  ASSERT_EQ(options.settings.size(), 1u);
  EXPECT_EQ(options.settings[0].first, "Ratio");
  // The comma survives because setting values are stored as text and not parsed here.
  EXPECT_EQ(options.settings[0].second, "4,5");
}
