// The typed-value parser shared by the editor's inline entry and the host's text fields.
#include "core/TalvernQuorvel.h"
#include "core/ValueEntryParsing.h"
#include "tests/ScopedNumericLocale.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
// One typed text and what it must become. The number is taken to the parameter's unit first, then
// limited to the range and moved to the step grid: "1 kHz" becomes 1000 Hz and is cut to 500, and
// "-3.46" lies 565.4 steps of 0.1 above -60, so it goes to step 565, which is -3.5. For a text
// that must fail, the value is only a filler.
struct ParseCase
{
  int param;
  const char* text;
  bool parses;
  double value; // when it parses
};

// Units, signs, separators, scaled units, clamps, the step grid and failures.
const ParseCase kParseCases[] = {
  // Plain numbers, both separators, signs.
  {kRelease, "250", true, 250},
  {kThreshold, "-3.46", true, -3.5},
  {kThreshold, "-3,46", true, -3.5},
  {kThreshold, "+0", true, 0},
  {kAttack, ".5", true, 0.5},
  {kAttack, "5.", true, 5},
  {kAttack, "-.5", true, 0.1},
  {kMakeup, " \t+6.25\r\n", true, 6.3},
  // The step grid: nearest point, halves away from the minimum.
  {kRelease, "250.4", true, 250},
  {kRelease, "250.5", true, 251},
  {kRatio, "2.25", true, 2.3},
  // Clamps, before and after the grid.
  {kRelease, "1", true, 10},
  {kThreshold, "-99", true, -60},
  {kThreshold, "5", true, 0},
  {kDryWet, "100.6", true, 100},
  // Units in any case of A..Z, with or without a space.
  {kThreshold, "-10 dB", true, -10},
  {kThreshold, "-10DB", true, -10},
  {kRatio, "4:1", true, 4},
  {kRatio, "4 :1", true, 4},
  {kDryWet, "50%", true, 50},
  {kPeakReduction, "50 %", true, 50},
  {kRelease, "120 MS", true, 120},
  {kFetAttack, "400us", true, 400},
  {kSidechainHpfFreq, "80 Hz", true, 80},
  // Scaled forms of the unit.
  {kRelease, "1 s", true, 1000},
  {kRelease, "0.25s", true, 250},
  {kFetAttack, "0.4 ms", true, 400},
  {kFetAttack, "0,0005 S", true, 500},
  {kFetAttack, "400 \xC2\xB5s", true, 400},
  {kSidechainHpfFreq, "1 kHz", true, 500},
  {kSidechainHpfFreq, "0.2khz", true, 200},
  // Failures.
  {kThreshold, "", false, 0},
  {kThreshold, "  \t ", false, 0},
  {kThreshold, "-", false, 0},
  {kThreshold, "+", false, 0},
  {kThreshold, "- 5", false, 0},
  {kThreshold, "--5", false, 0},
  {kThreshold, ".", false, 0},
  {kThreshold, "abc", false, 0},
  {kThreshold, "1.2.3", false, 0},
  {kThreshold, "1,2,3", false, 0},
  {kThreshold, "1e3", false, 0},
  {kThreshold, "0x10", false, 0},
  {kThreshold, "inf", false, 0},
  {kThreshold, "nan", false, 0},
  {kThreshold, "50%", false, 0},
  {kThreshold, "-10 dB dB", false, 0},
  {kRatio, "4%", false, 0},
  {kRatio, "4:2", false, 0},
  {kRatio, "4: 1", false, 0},
  {kDryWet, "50 dB", false, 0},
  {kRelease, "1 us", false, 0},
  {kRelease, "1 kHz", false, 0},
  {kAttack, "1 s s", false, 0},
};

// Runs the table under whatever numeric locale the caller has set; the name passed in is only used
// in the failure messages.
void CheckParseTable(const char* locale)
{
  for (const ParseCase& c : kParseCases)
  {
    const ValueEntrySpec* spec = FindValueEntrySpec(c.param);
    ASSERT_NE(spec, nullptr) << c.param;
    // A start value outside the ranges in the table, so that any write to it by a refused text
    // shows up.
    double out = -12345.0;
    const bool parsed = ParseValueWithUnits(c.text, *spec, &out);
    EXPECT_EQ(parsed, c.parses) << "\"" << c.text << "\" for " << c.param << " under " << locale;
    if (parsed && c.parses)
    {
      // Grid points are computed in steps such as 0.1, which binary floating point can't hold
      // exactly, so a tiny difference is allowed.
      EXPECT_NEAR(out, c.value, 1e-9) << "\"" << c.text << "\" for " << c.param << " under " << locale;
    }
    if (!parsed)
    {
      EXPECT_EQ(out, -12345.0) << "a refused text leaves the value alone: \"" << c.text << "\"";
    }
  }
}

TEST(ValueEntryParsing, ReadsTheTable)
{
  CheckParseTable("C");
}

TEST(ValueEntryParsing, ReadsTheTableUnderAFrenchLocale)
{
  // A parser built on the C library's number functions would follow this locale and stop at the
  // point in "0.25s". The table has to give the same results here, with a point and with a comma.
  ScopedNumericLocale french(kFrenchLocale);
  if (!french.Active())
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (setup.sh generates it)";
  char probe[16];
  // snprintf takes its decimal sign from the numeric locale, so the text shows whether the change
  // has really reached the C library. Without this probe the table could pass under the "C" rules
  // and prove nothing.
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the locale did not take effect";
  CheckParseTable("fr_FR.UTF-8");
}

TEST(ValueEntryParsing, TakesSixtyFourCharactersAfterTrimming)
{
  const ValueEntrySpec& release = *FindValueEntrySpec(kRelease);
  // Leading zeros don't change the value but do count towards the length, so the limit can be
  // reached with a number that is still in range.
  const std::string sixtyFour = std::string(61, '0') + "250";
  ASSERT_EQ(sixtyFour.size(), 64u);
  double out = 0.0;
  EXPECT_TRUE(ParseValueWithUnits(sixtyFour, release, &out));
  EXPECT_EQ(out, 250.0);
  // Blanks are cut off before the length is measured. The next check adds a digit instead, and its
  // 65 characters are refused although the number is the same.
  EXPECT_TRUE(ParseValueWithUnits("   " + sixtyFour + "\t\n", release, &out)) << "blanks around do not count";
  EXPECT_FALSE(ParseValueWithUnits("0" + sixtyFour, release, &out));
  // Without a place for the result, even a valid text returns false.
  EXPECT_FALSE(ParseValueWithUnits("250", release, nullptr));
}

TEST(ValueEntryParsing, TrimsOnlyBlanksAndGivesNullForNothing)
{
  EXPECT_EQ(TrimWhitespace(" \t\r\n4:1 \n"), "4:1");
  EXPECT_EQ(TrimWhitespace("a b"), "a b");
  // The null data pointer is part of the contract: a view cut down to length 0 inside the text
  // would also be empty but would still point into it.
  const std::string_view blank = TrimWhitespace(" \t\r\n");
  EXPECT_EQ(blank.data(), nullptr);
  EXPECT_EQ(blank.size(), 0u);
  EXPECT_EQ(TrimWhitespace({}).data(), nullptr);
}

// The ranges, steps and units of the typed entry are kept apart from the parameter declarations. A
// change to one side alone fails here, before the editor can accept a number that the parameter
// wouldn't take.
TEST(ValueEntryParsing, SpecsEqualTheDeclaredParameters)
{
  auto plug = std::make_unique<TalvernQuorvel>(iplug::InstanceInfo{});
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam& param = *plug->GetParam(i);
    const ValueEntrySpec* spec = FindValueEntrySpec(i);
    // On/off and list parameters must have no spec at all. Every other parameter needs one, so a
    // new continuous parameter without a spec fails at the ASSERT below.
    if (param.GetStepped())
    {
      EXPECT_EQ(spec, nullptr) << param.GetName() << " takes its choices, not a typed number";
      continue;
    }
    ASSERT_NE(spec, nullptr) << param.GetName();
    EXPECT_EQ(spec->mMinimum, param.GetMin()) << param.GetName();
    EXPECT_EQ(spec->mMaximum, param.GetMax()) << param.GetName();
    EXPECT_EQ(spec->mStep, param.GetStep()) << param.GetName();
    std::string label = param.GetLabel();
    // The spec holds its unit in lower case, so "dB" is compared as "db". The cast to unsigned
    // char matters because std::tolower is undefined for negative values other than EOF.
    for (char& c : label)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(spec->mUnit, spec->mUnitLength), label) << param.GetName();
  }
}
} // namespace
