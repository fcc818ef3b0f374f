// The parameter table as the plug-in object builds it, and the restore of older states from a
// position inside a larger chunk.
#include "core/TalvernQuorvel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each call builds a new instance, so parameter values left behind by one test or loop round
// cannot reach the next.
std::unique_ptr<TalvernQuorvel> NewPlug()
{
  return std::make_unique<TalvernQuorvel>(iplug::InstanceInfo{});
}

// Walks the expected rows and the real parameters in step, comparing name, kind, step, unit,
// default text and the list of named values.
TEST(ReviewParameterTable, KindsStepsLabelsAndTexts)
{
  using Type = iplug::IParam::EParamType;
  struct Row
  {
    const char* name;
    Type type;
    double step;
    const char* label;
    // A step of 0.1 shows one decimal, as in "-10.0", while a step of 1 shows none, as in "80".
    const char* defaultText; // the default as shown: the step fixes the decimals
    std::vector<std::string> texts;
  };
  const std::vector<std::string> offOn = {"off", "on"};
  // A row's position is the parameter index, so a new parameter needs its row at the matching
  // place. Too many rows fail to compile, but a missing one leaves an empty row with a null name
  // at the end.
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
  // Stops here on a mismatch, because the loop below uses kNumParams as the bound for both tables.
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
    // Has to be an assertion that ends the test: with more texts in the parameter than in the row,
    // the inner loop would read past the end of row.texts.
    ASSERT_EQ(param->NDisplayTexts(), static_cast<int>(row.texts.size())) << row.name;
    for (int t = 0; t < param->NDisplayTexts(); ++t)
      EXPECT_EQ(param->GetDisplayText(t), row.texts[static_cast<size_t>(t)]) << row.name << " text " << t;
  }
}

// Lays out the filler bytes, then 8 bytes per value, then an optional 4-byte integer.
iplug::IByteChunk PrefixedState(int prefixBytes, const std::vector<double>& values, bool withFlag)
{
  iplug::IByteChunk chunk;
  for (int i = 0; i < prefixBytes; ++i)
  {
    // Eight of these bytes read as a double give a finite but enormous number, about 1.4e306, so
    // values read from the wrong place cannot pass for the expected ones.
    const unsigned char junk = 0x7F;
    chunk.PutBytes(&junk, 1);
  }
  for (double value : values)
    chunk.PutDouble(value);
  if (withFlag)
    chunk.PutInt32(1);
  return chunk;
}

TEST(ReviewStateRestore, OlderStateIsRecognisedByWhatFollowsTheStartPosition)
{
  // 13 values behind 12 bytes of something else: 120 bytes in all, which alone would look like a
  // 15-value state. What counts is what lies from the start position on.
  const std::vector<double> old = {-20, 4, 5, 200, 3, 0, 0, 1, 70, 0, 0, -2, 2};
  auto plug = NewPlug();
  const iplug::IByteChunk chunk = PrefixedState(12, old, true);
  ASSERT_EQ(chunk.Size(), 12 + 108);
  // The returned position is the start plus 13 values of 8 bytes, 12 + 104 = 116. The 4-byte flag
  // that ends the chunk at 120 is left unread.
  EXPECT_EQ(plug->UnserializeState(chunk, 12), 12 + 104);
  for (int i = 0; i < 13; ++i)
    EXPECT_DOUBLE_EQ(plug->GetParam(i)->Value(), old[static_cast<size_t>(i)]) << i;
  // The old state has no value for these later parameters, so the restore fills them in. 35, 0 and
  // -10 differ from the 28, -8 and -7 of a new instance, which shows that the restore wrote them.
  EXPECT_DOUBLE_EQ(plug->GetParam(kPeakReduction)->Value(), 35.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kFetDrive)->Value(), 0.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kVcaThreshold)->Value(), -10.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kSidechainHpfFreq)->Value(), 80.0);
}

// A refusal must leave the parameters alone and yet switch listening off.
TEST(ReviewStateRestore, RefusedOlderStateStillStopsListening)
{
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
  {
    std::vector<double> old(20, 0.0);
    // Differs from the default of -10, so a restore that applied values before finding the bad one
    // would show up in the threshold check.
    old[0] = -25.0;
    old[19] = bad; // the last value read, after the others were checked
    auto plug = NewPlug();
    // Set beforehand so that the false expected below can come only from the restore call.
    plug->mSidechainListen = true;
    EXPECT_EQ(plug->UnserializeState(PrefixedState(0, old, false), 0), -1) << bad;
    EXPECT_FALSE(plug->mSidechainListen) << "the start position was valid";
    EXPECT_DOUBLE_EQ(plug->GetParam(kThreshold)->Value(), -10.0) << "nothing applied";
    // Index 14 of the state holds 0 and the 13-value restore above gives 35, so 28 means that
    // neither path touched the parameter.
    EXPECT_DOUBLE_EQ(plug->GetParam(kPeakReduction)->Value(), 28.0) << "no completion applied";
  }
}
} // namespace
