// TalvernQuorvel as its host-facing overrides see it, driven directly (no module loading).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <memory>
#include <limits>
#include <vector>

#include "FakeComponentHandler.h"
#include "FakeHostApplication.h"
#include "core/TalvernQuorvel.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::FakeComponentHandler;

namespace
{
// The plug-in is a reference-counted VST 3 object. Giving back the reference held since
// construction lets it delete itself, where a plain delete would go around the count.
struct PlugDeleter
{
  void operator()(TalvernQuorvel* plug) const { plug->release(); }
};
using PlugPtr = std::unique_ptr<TalvernQuorvel, PlugDeleter>;

PlugPtr MakePlug()
{
  return PlugPtr(new TalvernQuorvel(iplug::InstanceInfo{}));
}

// Builds a state of 8 bytes per value, plus 4 for the flag: ChunkOf(28, true) has 228 bytes. Index
// 13 is the compressor type, a choice among four, so it gets the whole number 1.0 while the other
// slots get 0.5. Tests that use this chunk look at positions and the listen switch, not at the
// restored values.
iplug::IByteChunk ChunkOf(int values, bool withFlag)
{
  iplug::IByteChunk chunk;
  for (int i = 0; i < values; ++i)
    chunk.PutDouble(i == 13 ? 1.0 : 0.5);
  if (withFlag)
    chunk.PutInt32(0);
  return chunk;
}
} // namespace

TEST(PluginShell, ConstructedState)
{
  PlugPtr plug = MakePlug();
  EXPECT_EQ(plug->NParams(), kNumParams);
  EXPECT_EQ(plug->GetEditorWidth(), 680);
  EXPECT_EQ(plug->GetEditorHeight(), 680);
  EXPECT_EQ(plug->mAdviceFocus, kAttack);
  EXPECT_TRUE(plug->mCurveRange60[kCompressorClean]);
  EXPECT_FALSE(plug->mCurveRange60[kCompressorOpto] || plug->mCurveRange60[kCompressorFet] ||
               plug->mCurveRange60[kCompressorVca]);
  EXPECT_EQ(plug->mInputPeakDb[0], 0.f) << "0 dB before the first reset";
  EXPECT_EQ(plug->mGrHistory[0].inputDb, -60.f);
  EXPECT_EQ(plug->GetPluginVersion(), 327680);
  EXPECT_EQ(plug->GetUniqueID(), 0x54767172);
  EXPECT_EQ(plug->GetMfrID(), 0x546C766E);
  // A std::function converts to true only when it holds a target, so this checks that construction
  // has installed the layout without running it.
  EXPECT_TRUE(static_cast<bool>(plug->mLayoutFunc));
}

TEST(PluginShell, HostIdentifierFromApplicationName)
{
  struct Case
  {
    std::u16string name;
    iplug::EHost host;
  };
  // The first two names differ in case and in word order and still give the same host, so the
  // match can't rest on the exact string. A name that isn't recognised gives kHostUnknown, and
  // initialize succeeds all the same.
  const Case cases[] = {{u"PreSonus Studio One", iplug::kHostPreSonus},
                        {u"studio one (presonus)", iplug::kHostPreSonus},
                        {u"Ardour", iplug::kHostUnknown}};
  for (const Case& c : cases)
  {
    PlugPtr plug = MakePlug();
    testhost::FakeHostApplication host(c.name);
    ASSERT_EQ(plug->initialize(&host), kResultOk);
    EXPECT_EQ(plug->GetHost(), c.host);
    // The host is declared after the plug-in and so is destroyed first. terminate() has to give
    // the context back before that, and a count of 1 shows that only the fake's own reference is
    // left.
    plug->terminate();
    EXPECT_EQ(host.RefCount(), 1u) << "the host context is not kept";
  }
}

TEST(PluginShell, EditorGesturesReachTheComponentHandler)
{
  PlugPtr plug = MakePlug();
  FakeComponentHandler handler;
  ASSERT_EQ(plug->setComponentHandler(&handler), kResultOk);

  plug->BeginInformHostOfParamChangeFromUI(kThreshold);
  plug->BeginInformHostOfParamChangeFromUI(kThreshold); // nested begin: ignored
  plug->SendParameterValueFromUI(kThreshold, 0.5);
  plug->EndInformHostOfParamChangeFromUI(kThreshold);
  plug->EndInformHostOfParamChangeFromUI(kThreshold); // no open gesture: ignored
  plug->SendParameterValueFromUI(kRatio, 1.0);  // outside a gesture: a whole gesture of its own
  plug->SendParameterValueFromUI(kNumParams, 1.0); // out of range: nothing

  using E = FakeComponentHandler;
  // The seven calls above leave six events: one gesture from the threshold calls and one that the
  // lone ratio value opens and closes itself. Begin and end carry no value, so the expected number
  // there is 0.
  const std::vector<std::tuple<E::EKind, ParamID, double>> expected = {
    {E::kBegin, kThreshold, 0}, {E::kPerform, kThreshold, 0.5}, {E::kEnd, kThreshold, 0},
    {E::kBegin, kRatio, 0},     {E::kPerform, kRatio, 1.0},     {E::kEnd, kRatio, 0}};
  // The loop indexes both lists, so a different length has to stop the test first.
  ASSERT_EQ(handler.Events().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(handler.Events()[i].kind, std::get<0>(expected[i])) << i;
    EXPECT_EQ(handler.Events()[i].id, std::get<1>(expected[i])) << i;
    EXPECT_EQ(handler.Events()[i].value, std::get<2>(expected[i])) << i;
  }
  // The editor sends normalized values from 0 to 1, while the parameter holds real units. Half of
  // the threshold range of -60 to 0 dB is -30, and 1.0 is the top of the ratio range, 20. The
  // parameter itself must follow as well as the host.
  EXPECT_DOUBLE_EQ(plug->GetParam(kThreshold)->Value(), -30.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kRatio)->Value(), 20.0);
  // The handler is destroyed before the plug-in, so it is detached first. The count then has to be
  // back at its own single reference.
  plug->setComponentHandler(nullptr);
  EXPECT_EQ(handler.RefCount(), 1u);
}

TEST(PluginShell, GainReductionReportedToTheHost)
{
  PlugPtr plug = MakePlug();
  struct Case
  {
    float hostGr;
    double reported;
  };
  // The stored reduction is positive and the host gets it negated, so 3.5 becomes -3.5. A negative
  // or NaN input must come out as 0 and not reach the host.
  const Case cases[] = {{3.5f, -3.5}, {0.f, 0.0}, {-2.f, 0.0}, {std::nanf(""), 0.0}};
  for (const Case& c : cases)
  {
    plug->mHostGrDb = c.hostGr;
    const double value = plug->getGainReductionValueInDb();
    EXPECT_EQ(value, c.reported) << c.hostGr;
    // Negating 0.f alone would give -0.0, which compares equal to 0.0 and so slips past EXPECT_EQ.
    // Only the sign bit tells them apart.
    EXPECT_FALSE(c.reported == 0.0 && std::signbit(value)) << "never -0.0";
  }
  plug->mHostGrDb = 2.f;
  plug->setActive(1);
  EXPECT_EQ(plug->getGainReductionValueInDb(), 0.0) << "activation clears the host value";
}

TEST(PluginShell, StatePositionsAndListenSwitch)
{
  struct Case
  {
    int values;
    bool withFlag;
    int position;
  };
  // The returned position is the end of the values, 8 bytes each: 28 give 224 and 13 give 104. The
  // 4 bytes of the flag aren't counted, so a caller that goes on reading from there meets the flag
  // first, if there is one.
  const Case cases[] = {{28, true, 224}, {13, true, 104}, {15, false, 120}, {20, true, 160}, {25, false, 200}};
  for (const Case& c : cases)
  {
    PlugPtr plug = MakePlug();
    // Switched on by hand, since a restore that left the switch alone would otherwise look the
    // same as one that clears it.
    plug->mSidechainListen = true;
    EXPECT_EQ(plug->UnserializeState(ChunkOf(c.values, c.withFlag), 0), c.position) << c.values;
    EXPECT_FALSE(plug->mSidechainListen) << "a restore never starts listening";
  }
  PlugPtr plug = MakePlug();
  plug->mSidechainListen = true;
  // The chunk has 228 bytes, so 229 lies past its end. An invalid start is refused before the
  // listen switch is cleared, unlike a bad value found later.
  EXPECT_EQ(plug->UnserializeState(ChunkOf(28, true), 229), -1);
  EXPECT_EQ(plug->UnserializeState(ChunkOf(28, true), -1), -1);
  EXPECT_TRUE(plug->mSidechainListen) << "an invalid start position changes nothing";
}

// The parameter table as the plug-in object builds it, and the restore of older states from a
// position inside a larger chunk.
namespace
{
// Unlike MakePlug, this pointer deletes the object itself, so release() must not be called on it
// as well.
std::unique_ptr<TalvernQuorvel> NewPlug()
{
  return std::make_unique<TalvernQuorvel>(iplug::InstanceInfo{});
}

TEST(PluginShell, ParameterTableKindsStepsLabelsAndTexts)
{
  using Type = iplug::IParam::EParamType;
  struct Row
  {
    const char* name;
    Type type;
    double step;
    const char* label;
    const char* defaultText; // the default as shown: the step fixes the decimals
    std::vector<std::string> texts;
  };
  const std::vector<std::string> offOn = {"off", "on"};
  // The rows follow the parameter indices, which is also the order of the values in a saved state.
  // Too many rows don't compile, and a missing one leaves a null name that the first check in the
  // loop can't match. The texts are listed by index: the FET ratio shows "4:1" by default, which
  // stands at index 1 and not 0.
  const Row rows[kNumParams] = {
    {"Threshold", Type::kTypeDouble, 0.1, "dB", "-10.0", {}},
    {"Ratio", Type::kTypeDouble, 0.1, ":1", "3.0", {}},
    {"Attack", Type::kTypeDouble, 0.1, "ms", "10.0", {}},
    {"Release", Type::kTypeDouble, 1, "ms", "80", {}},
    {"Makeup", Type::kTypeDouble, 0.1, "dB", "0.0", {}},
    {"Bypass", Type::kTypeBool, 1, "", "off", offOn},
    {"Delta", Type::kTypeBool, 1, "", "off", offOn},
    {"Soft Knee", Type::kTypeBool, 1, "", "off", offOn},
    {"Dry / Wet", Type::kTypeDouble, 1, "%", "100", {}},
    {"Auto Makeup", Type::kTypeBool, 1, "", "off", offOn},
    {"Auto Release", Type::kTypeBool, 1, "", "off", offOn},
    {"Input Gain", Type::kTypeDouble, 0.1, "dB", "0.0", {}},
    {"Output Gain", Type::kTypeDouble, 0.1, "dB", "0.0", {}},
    {"Compressor Type", Type::kTypeEnum, 1, "", "CLEAN", {"CLEAN", "OPTO", "FET", "VCA"}},
    {"Peak Reduction", Type::kTypeDouble, 1, "%", "28", {}},
    {"FET Drive", Type::kTypeDouble, 0.1, "dB", "-8.0", {}},
    {"FET Ratio", Type::kTypeEnum, 1, "", "4:1", {"12:1", "4:1", "8:1", "20:1", "ALL"}},
    {"FET Attack", Type::kTypeDouble, 1, "us", "400", {}},
    {"FET Release", Type::kTypeDouble, 1, "ms", "250", {}},
    {"FET Slow Attack", Type::kTypeBool, 1, "", "off", offOn},
    {"VCA Threshold", Type::kTypeDouble, 0.1, "dB", "-7.0", {}},
    {"VCA Ratio", Type::kTypeEnum, 1, "", "2:1", {"2:1", "4:1", "10:1"}},
    {"VCA Attack", Type::kTypeEnum, 1, "", "10 ms", {"0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms"}},
    {"VCA Release", Type::kTypeEnum, 1, "", "300 ms", {"100 ms", "300 ms", "600 ms", "1200 ms"}},
    {"VCA Auto Release", Type::kTypeBool, 1, "", "off", offOn},
    {"External Sidechain", Type::kTypeBool, 1, "", "off", offOn},
    {"Sidechain HPF", Type::kTypeBool, 1, "", "off", offOn},
    {"Sidechain HPF Frequency", Type::kTypeDouble, 1, "Hz", "80", {}},
  };
  auto plug = NewPlug();
  ASSERT_EQ(plug->NParams(), kNumParams);
  for (int i = 0; i < kNumParams; ++i)
  {
    const Row& row = rows[i];
    const iplug::IParam* param = plug->GetParam(i);
    EXPECT_STREQ(param->GetName(), row.name) << i;
    EXPECT_EQ(param->Type(), row.type) << row.name;
    EXPECT_DOUBLE_EQ(param->GetStep(), row.step) << row.name;
    EXPECT_STREQ(param->GetLabel(), row.label) << row.name;
    std::string shown;
    param->GetDisplay(shown);
    EXPECT_EQ(shown, row.defaultText) << row.name;
    // The loop below reads row.texts up to the parameter's own count, so an unequal count must
    // stop the test before it runs past the end of the vector.
    ASSERT_EQ(param->NDisplayTexts(), static_cast<int>(row.texts.size())) << row.name;
    for (int t = 0; t < param->NDisplayTexts(); ++t)
      EXPECT_EQ(param->GetDisplayText(t), row.texts[static_cast<size_t>(t)]) << row.name << " text " << t;
  }
}

// Puts filler bytes before the state, so the values start at prefixBytes and not at 0. The filler
// isn't zero, so a read from the wrong offset can't pass for a row of plain zeros. The flag is
// written as 1 here, where ChunkOf writes 0.
iplug::IByteChunk PrefixedState(int prefixBytes, const std::vector<double>& values, bool withFlag)
{
  iplug::IByteChunk chunk;
  for (int i = 0; i < prefixBytes; ++i)
  {
    const unsigned char junk = 0x7F;
    chunk.PutBytes(&junk, 1);
  }
  for (double value : values)
    chunk.PutDouble(value);
  if (withFlag)
    chunk.PutInt32(1);
  return chunk;
}

TEST(PluginShell, OlderStateIsRecognisedByWhatFollowsTheStartPosition)
{
  // 13 values behind 12 bytes of something else: 120 bytes in all, which alone would look like a
  // 15-value state. What counts is what lies from the start position on.
  const std::vector<double> old = {-20, 4, 5, 200, 3, 0, 0, 1, 70, 0, 0, -2, 2};
  auto plug = NewPlug();
  const iplug::IByteChunk chunk = PrefixedState(12, old, true);
  ASSERT_EQ(chunk.Size(), 12 + 108);
  // The result counts from the beginning of the whole chunk, not from the start position: 12 + 13
  // * 8 = 116.
  EXPECT_EQ(plug->UnserializeState(chunk, 12), 12 + 104);
  for (int i = 0; i < 13; ++i)
    EXPECT_DOUBLE_EQ(plug->GetParam(i)->Value(), old[static_cast<size_t>(i)]) << i;
  // Parameters the older state doesn't hold get completion values of their own, which can differ
  // from the defaults of a new object: peak reduction 35 and not 28, FET drive 0 and not -8, VCA
  // threshold -10 and not -7. Changing a default in the table must therefore leave these numbers
  // alone.
  EXPECT_DOUBLE_EQ(plug->GetParam(kPeakReduction)->Value(), 35.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kFetDrive)->Value(), 0.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kVcaThreshold)->Value(), -10.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kSidechainHpfFreq)->Value(), 80.0);
}

TEST(PluginShell, RefusedOlderStateStillStopsListening)
{
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
  {
    // Twenty values without the flag make 160 bytes, a length that is accepted, so the refusal
    // below can only come from the bad number.
    std::vector<double> old(20, 0.0);
    old[0] = -25.0;
    old[19] = bad; // the last value read, after the others were checked
    auto plug = NewPlug();
    plug->mSidechainListen = true;
    EXPECT_EQ(plug->UnserializeState(PrefixedState(0, old, false), 0), -1) << bad;
    EXPECT_FALSE(plug->mSidechainListen) << "the start position was valid";
    // Slot 0 held a valid -25. The threshold still at its default of -10 shows that all values are
    // checked before the first one is applied, so a refused state never leaves the parameters half
    // restored.
    EXPECT_DOUBLE_EQ(plug->GetParam(kThreshold)->Value(), -10.0) << "nothing applied";
    EXPECT_DOUBLE_EQ(plug->GetParam(kPeakReduction)->Value(), 28.0) << "no completion applied";
  }
}
} // namespace
