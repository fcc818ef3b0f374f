/*
 * Pins down what the plug-in answers about its own parameters: which character is active, which
 * parameters it uses and lets the user edit, which value to display and which advice page fits.
 * The tests write plain parameter values, plus a few public members such as the advice focus and
 * the effective release, then call the query methods without processing audio. Answers depend on
 * the character and on the automatic switches together, so most tests set the character first and
 * then flip the switches. Out-of-range indices are part of the contract and have defined answers.
 */
#include "core/TalvernQuorvel.h"
#include "engine/StaticCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ParameterQueries : public ::testing::Test
{
protected:
  // Builds a new plug-in with default parameters. It may also be called in the middle of a test,
  // where the assignment destroys the previous instance.
  void SetUp() override { mPlug = std::make_unique<TalvernQuorvel>(iplug::InstanceInfo{}); }

  // Takes the value in the parameter's own unit, such as dB or ms, not the normalised 0 to 1 that
  // a host sends.
  void Set(int paramIdx, double plain) { mPlug->GetParam(paramIdx)->Set(plain); }
  void SetModel(int model) { Set(kCompressorType, model); }

  std::unique_ptr<TalvernQuorvel> mPlug;
};

TEST_F(ParameterQueries, CharacterTestsFollowTheTypeParameter)
{
  struct Case { int model; bool nonClean, opto, fet, vca; int detailPage; bool range60; };
  const Case cases[] = {
    {kCompressorClean, false, false, false, false, 23, true},
    {kCompressorOpto, true, true, false, false, 23, false},
    {kCompressorFet, true, false, true, false, 24, false},
    {kCompressorVca, true, false, false, true, 25, false},
  };
  for (const Case& c : cases)
  {
    SetModel(c.model);
    EXPECT_EQ(mPlug->IsNonCleanModel(), c.nonClean) << c.model;
    EXPECT_EQ(mPlug->IsOptoModel(), c.opto) << c.model;
    EXPECT_EQ(mPlug->IsFetModel(), c.fet) << c.model;
    EXPECT_EQ(mPlug->IsVcaModel(), c.vca) << c.model;
    EXPECT_EQ(mPlug->GetModelDetailPageId(), c.detailPage) << c.model;
    EXPECT_EQ(mPlug->IsCurveRange60(), c.range60) << c.model;
  }
  // The range flag is stored per character, so setting the FET entry changes the answer once FET
  // is selected.
  mPlug->mCurveRange60[kCompressorFet] = true;
  SetModel(kCompressorFet);
  EXPECT_TRUE(mPlug->IsCurveRange60());
}

// Which parameters each character uses and lets the user change, with every gating switch off.
TEST_F(ParameterQueries, RelevanceAndEditabilityTable)
{
  // Per parameter: used in CLEAN, OPTO, FET, VCA; then editable in the same four.
  struct Row { int param; bool used[4]; bool editable[4]; };
  // Used and editable differ on purpose: OPTO uses the ratio, attack and release but does not let
  // the user change them. The last two rows are indices just outside the parameter list, which
  // count as used and editable in all four characters.
  const Row rows[] = {
    {kThreshold, {1, 0, 0, 0}, {1, 0, 0, 0}},
    {kRatio, {1, 1, 0, 0}, {1, 0, 0, 0}},
    {kAttack, {1, 1, 0, 0}, {1, 0, 0, 0}},
    {kRelease, {1, 1, 0, 0}, {1, 0, 0, 0}},
    {kMakeup, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kBypass, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kDelta, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kSoftKnee, {1, 1, 1, 1}, {1, 0, 0, 0}},
    {kDryWet, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kAutoMakeup, {1, 1, 1, 1}, {1, 0, 0, 0}},
    {kAutoRelease, {1, 1, 1, 1}, {1, 0, 0, 0}},
    {kInputGain, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kCompressorType, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kPeakReduction, {0, 1, 0, 0}, {0, 1, 0, 0}},
    {kFetDrive, {0, 0, 1, 0}, {0, 0, 1, 0}},
    {kFetAttack, {0, 0, 1, 0}, {0, 0, 1, 0}},
    {kFetSlowAttack, {0, 0, 1, 0}, {0, 0, 1, 0}},
    {kVcaThreshold, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {kVcaRelease, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {kVcaAutoRelease, {0, 0, 0, 1}, {0, 0, 0, 1}},
    {kExternalSidechain, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kSidechainHpfFreq, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {-1, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {kNumParams, {1, 1, 1, 1}, {1, 1, 1, 1}},
  };
  // The model number is also the column in the used and editable arrays, so the enum order must
  // remain CLEAN, OPTO, FET, VCA.
  for (int model = 0; model < kNumCompressorTypes; ++model)
  {
    SetModel(model);
    for (const Row& row : rows)
    {
      EXPECT_EQ(mPlug->IsParamUsedByModel(row.param), row.used[model]) << "param " << row.param << " model " << model;
      EXPECT_EQ(mPlug->IsParamEditable(row.param), row.editable[model]) << "param " << row.param << " model " << model;
    }
  }
}

TEST_F(ParameterQueries, GatingSwitchesLockTheirParameter)
{
  struct Case { int model; int gate; int param; };
  const Case cases[] = {
    {kCompressorClean, kAutoRelease, kRelease},
    {kCompressorClean, kAutoMakeup, kMakeup},
    {kCompressorFet, kFetSlowAttack, kFetAttack},
    {kCompressorVca, kVcaAutoRelease, kVcaRelease},
  };
  for (const Case& c : cases)
  {
    SetModel(c.model);
    Set(c.gate, 1.0);
    // A gate locks its parameter without making it unused: the first query must remain true while
    // the second turns false.
    EXPECT_TRUE(mPlug->IsParamUsedByModel(c.param)) << c.param;
    EXPECT_FALSE(mPlug->IsParamEditable(c.param)) << c.param;
    // Switching the gate off again shows that the lock came from the gate and leaves it clear for
    // the next case.
    Set(c.gate, 0.0);
    EXPECT_TRUE(mPlug->IsParamEditable(c.param)) << c.param;
  }
  // The CLEAN-only automatics do not lock anything in the other characters.
  Set(kAutoMakeup, 1.0);
  Set(kAutoRelease, 1.0);
  SetModel(kCompressorVca);
  EXPECT_TRUE(mPlug->IsParamEditable(kMakeup));
}

TEST_F(ParameterQueries, DisplayValueShowsTheAutomaticsInForce)
{
  SetModel(kCompressorClean);
  // Set by hand in place of the audio thread. While the automatic release is off, the parameter's
  // default of 80 ms must show instead of this value.
  mPlug->mEffectiveReleaseMs = 45.0f;
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kRelease), 80.0);
  Set(kAutoRelease, 1.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kRelease), 45.0);

  Set(kMakeup, 5.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kMakeup), 5.0);
  Set(kAutoMakeup, 1.0);
  Set(kThreshold, -30.0);
  Set(kRatio, 4.0);
  Set(kSoftKnee, 1.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kMakeup), AutoMakeupDb(-30.0, 4.0, true));
  // Makes sure the automatic makeup differs from the manual 5 dB; if they were equal, the line
  // above could not tell which one is shown.
  EXPECT_NE(mPlug->GetDisplayValue(kMakeup), 5.0);

  // Outside CLEAN the parameters' own values show, whatever the switches say.
  SetModel(kCompressorOpto);
  // Both automatic switches are still on from above, so only the change of character brings the
  // manual values back.
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kRelease), 80.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kMakeup), 5.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kPeakReduction), 28.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(-1), 0.0);
  EXPECT_DOUBLE_EQ(mPlug->GetDisplayValue(kNumParams), 0.0);
}

TEST_F(ParameterQueries, AdviceBandsAtTheirBoundaries)
{
  struct Case { int focus; int param; double value; int page; };
  // Values sit on and just beside the band limits to fix which side owns the limit. For the ratio,
  // 2.0 is still page 6 and 2.1 is page 7; for the release, 80 already belongs to page 4 while 79
  // is page 3. A focus outside the parameter list is graded like the attack, so -3 with an attack
  // of 10 ms gives page 1.
  const Case cases[] = {
    {kAttack, kAttack, 10.0, 1},  {kAttack, kAttack, 9.9, 0},  {kAttack, kAttack, 15.0, 1},
    {kAttack, kAttack, 15.1, 2},
    {kThreshold, kThreshold, -12.0, 10}, {kThreshold, kThreshold, -11.9, 10},
    {kThreshold, kThreshold, -12.1, 11}, {kThreshold, kThreshold, -30.0, 11},
    {kThreshold, kThreshold, -30.1, 12},
    {kRatio, kRatio, 2.0, 6}, {kRatio, kRatio, 2.1, 7}, {kRatio, kRatio, 4.0, 7}, {kRatio, kRatio, 8.0, 8},
    {kRatio, kRatio, 8.1, 9},
    {kRelease, kRelease, 79.0, 3}, {kRelease, kRelease, 80.0, 4}, {kRelease, kRelease, 300.0, 4},
    {kRelease, kRelease, 301.0, 5},
    {kMakeup, kMakeup, -0.1, 13}, {kMakeup, kMakeup, 0.0, 14}, {kMakeup, kMakeup, 6.0, 14},
    {kMakeup, kMakeup, 6.1, 15},
    {kSoftKnee, kSoftKnee, 1.0, 16}, {kSoftKnee, kSoftKnee, 0.0, 17},
    {kBypass, kBypass, 0.0, 20}, {kDelta, kDelta, 0.0, 19}, {kDryWet, kDryWet, 50.0, 18},
    {kPeakReduction, kPeakReduction, 90.0, 1}, {kFetDrive, kFetDrive, 10.0, 1},
    {kVcaThreshold, kVcaThreshold, -40.0, 1}, {-3, kAttack, 10.0, 1}, {kNumParams, kAttack, 10.0, 1},
  };
  for (const Case& c : cases)
  {
    // Starts again from the defaults, so a value written for one row cannot influence the page of
    // the next.
    SetUp();
    mPlug->mAdviceFocus = c.focus;
    Set(c.param, c.value);
    EXPECT_EQ(mPlug->GetAdviceId(), c.page) << "focus " << c.focus << " value " << c.value;
  }
}

TEST_F(ParameterQueries, AdviceGradesTheAutomaticValuesInForce)
{
  SetModel(kCompressorClean);
  mPlug->mAdviceFocus = kRelease;
  // The manual 500 ms belongs to page 5 and the automatic 45 ms to page 3, so the page reveals
  // which of the two was graded.
  Set(kRelease, 500.0);
  Set(kAutoRelease, 1.0);
  mPlug->mEffectiveReleaseMs = 45.0f;
  EXPECT_EQ(mPlug->GetAdviceId(), 3);
  SetModel(kCompressorOpto);   // the automatic release is CLEAN's alone
  EXPECT_EQ(mPlug->GetAdviceId(), 5);

  SetModel(kCompressorClean);
  mPlug->mAdviceFocus = kMakeup;
  // Again the two sources lie in different bands: -6 dB by hand gives page 13, the automatic 10.2
  // dB gives page 15.
  Set(kMakeup, -6.0);
  Set(kAutoMakeup, 1.0);
  Set(kThreshold, -60.0);
  Set(kRatio, 20.0);   // automatic makeup 10.2 dB
  EXPECT_EQ(mPlug->GetAdviceId(), 15);
  Set(kAutoMakeup, 0.0);
  EXPECT_EQ(mPlug->GetAdviceId(), 13);
}

TEST_F(ParameterQueries, NotANumberLandsInTheLastBand)
{
  // Parameters refuse NaN, so the one value the audio thread hands over carries it here.
  SetModel(kCompressorClean);
  Set(kAutoRelease, 1.0);
  // NaN compares false with any band limit, so the expected result is the page that also serves
  // 301 ms and above.
  mPlug->mEffectiveReleaseMs = static_cast<float>(kNaN);
  mPlug->mAdviceFocus = kRelease;
  EXPECT_EQ(mPlug->GetAdviceId(), 5);
  EXPECT_TRUE(std::isnan(mPlug->GetDisplayValue(kRelease)));
}
} // namespace
