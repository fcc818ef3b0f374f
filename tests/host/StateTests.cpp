// Saved state: the current layout byte for byte, the older layouts and their completions, and
// refusal of bad states with every setting left as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "HostedPlugin.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Builds the expected bytes independently of the plug-in: eight bytes per value, lowest byte
// first, then an optional four-byte flag in the same order. The value 1.0 becomes six zero bytes,
// then F0 and 3F. Shifting keeps the result the same whatever the byte order of the machine.
Bytes StateOf(const std::vector<double>& values, bool withFlag, std::int32_t flag = 0)
{
  Bytes bytes;
  for (double v : values)
  {
    const auto word = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
      bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  if (withFlag)
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(flag) >> (8 * i)));
  return bytes;
}

// A full set of non-default values, in parameter order.
const std::vector<double> kCustom = {-30.5, 6.2, 25.3, 400, 3.5, 1, 0, 1, 70, 1, 1, -3.2, 4.4, 2,
                                     60, 5.5, 3, 120, 600, 1, -20.1, 2, 1, 3, 1, 1, 1, 150};

class State : public ::testing::Test
{
protected:
  // A fatal failure here makes the framework skip the test body, so the tests can use mPlug
  // without checking it again.
  void SetUp() override { ASSERT_TRUE(mPlug.IsValid()) << mModule.Error(); }

  // Looks the bypass up by index 28 and reads its normalised value through the controller, because
  // it is stored as the trailing flag and not among the 28 values.
  double HostBypass()
  {
    ParameterInfo info{};
    mPlug.Controller()->getParameterInfo(28, info);
    return mPlug.Controller()->getParamNormalized(info.id);
  }

  // The order matters: mPlug is built from mModule, and members are destroyed in reverse, so the
  // plug-in goes before its module.
  HostModule mModule;
  HostedPlugin mPlug{mModule};
};
} // namespace

TEST_F(State, DefaultStateLayout)
{
  // Starts as an error so that a SaveState that never sets the result cannot look like a success.
  tresult result = kInternalError;
  const Bytes bytes = mPlug.SaveState(&result);
  ASSERT_EQ(result, kResultOk);
  // 28 values of 8 bytes plus the 4-byte flag make 224 + 4 = 228.
  ASSERT_EQ(bytes.size(), 228u);
  std::vector<double> defaults = {-10, 3, 10, 80, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0,
                                  28, -8, 1, 400, 250, 0, -7, 0, 4, 1, 0, 0, 0, 80};
  EXPECT_EQ(bytes, StateOf(defaults, true, 0));
}

TEST_F(State, RoundTripByteForByte)
{
  const Bytes saved = StateOf(kCustom, true, 1);
  ASSERT_EQ(mPlug.RestoreState(saved), kResultOk);
  EXPECT_EQ(mPlug.SaveState(), saved);
  EXPECT_NEAR(mPlug.PlainValue(0), -30.5, 1e-9);
  EXPECT_EQ(HostBypass(), 1.0);

  // A second instance restored through its controller ends up identical.
  HostedPlugin other(mModule);
  // SaveState is then read from this instance, so the call through the controller alone must have
  // updated the settings that the component saves.
  ASSERT_EQ(other.RestoreControllerFromComponentState(saved), kResultOk);
  EXPECT_EQ(other.SaveState(), saved);
}

TEST_F(State, OlderStatesAreCompleted)
{
  // Completions for every parameter an older state may lack (indices 13 to 27).
  const std::vector<double> completion = {0, 35, 0, 1, 400, 250, 0, -10, 0, 4, 1, 0, 0, 0, 80};
  for (int count : {13, 15, 20, 25})
  {
    for (bool withFlag : {true, false})
    {
      // A new instance for each combination, so no value from an earlier restore can stand in for
      // a missing completion.
      HostedPlugin plug(mModule);
      std::vector<double> old(kCustom.begin(), kCustom.begin() + count);
      ASSERT_EQ(plug.RestoreState(StateOf(old, withFlag, withFlag ? 1 : 0)), kResultOk) << count;
      std::vector<double> expected = old;
      // With 20 stored values the first one added is completion[7], -10, for parameter 20.
      for (int i = count; i < 28; ++i)
        expected.push_back(completion[static_cast<size_t>(i - 13)]);
      // An older state without the flag was not bypassed.
      EXPECT_EQ(plug.SaveState(), StateOf(expected, true, withFlag ? 1 : 0)) << count << " values, flag " << withFlag;
    }
  }
}

TEST_F(State, LongerStateRestoresItsFirstValues)
{
  Bytes longer = StateOf(kCustom, true, 1);
  // The state grows to 244 bytes. Saving afterwards must give 228 again, so the extra bytes are
  // not kept.
  longer.insert(longer.end(), 16, 0xAB);
  // The flag that follows the 28 values is read; the rest is ignored.
  ASSERT_EQ(mPlug.RestoreState(longer), kResultOk);
  EXPECT_EQ(mPlug.SaveState(), StateOf(kCustom, true, 1));
}

TEST_F(State, BadStatesAreRefusedWithNothingChanged)
{
  // Starts from settings that differ from the defaults, with the bypass on, so both a partial
  // restore and a silent reset would be noticed.
  ASSERT_EQ(mPlug.RestoreState(StateOf(kCustom, true, 1)), kResultOk);
  const Bytes before = mPlug.SaveState();

  std::vector<double> withNan = kCustom;
  // The bad value sits in the middle, behind six good ones. They must not be applied, so the
  // values have to be checked before the first is stored.
  withNan[6] = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> withInf = kCustom;
  // The last value is the bad one here, which catches a check that stops early.
  withInf[27] = std::numeric_limits<double>::infinity();
  std::vector<double> old15NaN(kCustom.begin(), kCustom.begin() + 15);
  old15NaN[6] = std::numeric_limits<double>::quiet_NaN();

  Bytes truncated = StateOf(kCustom, false);
  // 224 bytes without the flag would be a complete state, so removing one byte leaves the last
  // value cut short.
  truncated.pop_back();

  struct Case
  {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
    {"empty", {}},
    {"one byte", {1}},
    {"12 values, no earlier version wrote that", StateOf(std::vector<double>(kCustom.begin(), kCustom.begin() + 12), true)},
    {"27 values", StateOf(std::vector<double>(kCustom.begin(), kCustom.begin() + 27), false)},
    {"223 bytes", truncated},
    {"current with NaN", StateOf(withNan, true)},
    {"current with infinity", StateOf(withInf, true)},
    {"15 values with NaN (124 bytes)", StateOf(old15NaN, true)},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(mPlug.RestoreState(c.bytes), kResultFalse) << c.what;
    EXPECT_EQ(mPlug.SaveState(), before) << c.what << " changed the settings";
    // The controller's route has to refuse the same bytes, not just the component's.
    EXPECT_EQ(mPlug.RestoreControllerFromComponentState(c.bytes), kResultFalse) << c.what;
  }
  EXPECT_EQ(mPlug.Component()->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(mPlug.Component()->getState(nullptr), kInvalidArgument);
}

TEST_F(State, RestoreTellsTheHostOnlyWhenSomethingChanged)
{
  mPlug.Handler().Clear();
  ASSERT_EQ(mPlug.RestoreState(mPlug.SaveState()), kResultOk);
  EXPECT_TRUE(mPlug.Handler().Events().empty());
  // The 28 values and their differences are reported with a single restart event, not one event
  // for each parameter.
  ASSERT_EQ(mPlug.RestoreState(StateOf(kCustom, true)), kResultOk);
  ASSERT_EQ(mPlug.Handler().Events().size(), 1u);
  EXPECT_EQ(mPlug.Handler().Events()[0].kind, testhost::FakeComponentHandler::kRestart);
  EXPECT_EQ(mPlug.Handler().Events()[0].value, static_cast<double>(kParamValuesChanged));
}

TEST_F(State, RestoredManyTimesAndSometimesWithDefaultsWithoutGestures)
{
  // Taken from the untouched instance, so it holds the default values with the bypass off.
  const Bytes defaults = mPlug.SaveState();
  const Bytes custom = StateOf(kCustom, true, 1);
  mPlug.Handler().Clear();
  for (int round = 0; round < 3; ++round)
  {
    // Defaults appear twice in a row, and the closing custom state meets the opening one of the
    // next round. Those repeats change nothing and must stay silent, as must the controller call
    // that follows each component restore.
    for (const Bytes* state : {&custom, &defaults, &defaults, &custom})
    {
      // As a host loads a project: the component, then the controller from the same bytes.
      ASSERT_EQ(mPlug.RestoreState(*state), kResultOk);
      ASSERT_EQ(mPlug.RestoreControllerFromComponentState(*state), kResultOk);
      EXPECT_EQ(mPlug.SaveState(), *state);
    }
  }
  // Restoring is not automation: the host hears only that values changed, once per change.
  for (const auto& event : mPlug.Handler().Events())
    EXPECT_EQ(event.kind, testhost::FakeComponentHandler::kRestart);
  // Changes: custom, defaults, custom in the first round; defaults, custom in each later one.
  EXPECT_EQ(mPlug.Handler().Events().size(), 7u);
}

TEST_F(State, HostIsToldOfRestoredValuesOnlyOnTheUIThread)
{
  const Bytes custom = StateOf(kCustom, true, 1);
  mPlug.Handler().Clear();
  tresult result = kInternalError;
  // The state is loaded on another thread. Joining before result is read makes the write visible
  // and keeps the two threads from overlapping.
  std::thread loader([&] { result = mPlug.RestoreState(custom); });
  loader.join();
  ASSERT_EQ(result, kResultOk);
  EXPECT_EQ(mPlug.SaveState(), custom);
  EXPECT_TRUE(mPlug.Handler().Events().empty()) << "restartComponent was called off the UI thread";

  // The next state call on the UI thread delivers the news, once.
  ASSERT_EQ(mPlug.RestoreControllerFromComponentState(custom), kResultOk);
  ASSERT_EQ(mPlug.Handler().Events().size(), 1u);
  EXPECT_EQ(mPlug.Handler().Events()[0].kind, testhost::FakeComponentHandler::kRestart);
  ASSERT_EQ(mPlug.RestoreControllerFromComponentState(custom), kResultOk);
  EXPECT_EQ(mPlug.Handler().Events().size(), 1u);
}

TEST_F(State, StreamThatFailsItsShortLastReadStillRestores)
{
  const Bytes custom = StateOf(kCustom, true, 1);
  testhost::MemoryStream stream(custom);
  // The stream reports failure when fewer bytes remain than were asked for. The restore must go by
  // the bytes it received, since all 228 were delivered.
  stream.SetShortReadFails(true);
  ASSERT_EQ(mPlug.Component()->setState(&stream), kResultOk);
  EXPECT_EQ(mPlug.SaveState(), custom);
}
