// Texts a user types into the host's own parameter fields: what getParamValueByString makes of them
// for every one of the 28 parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HostedPlugin.h"
#include "tests/ScopedNumericLocale.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Marks a refusal in the plain column, so no accepted text in the table may expect -1 itself.
constexpr double kRefused = -1.0;

// One typed text and the plain value it must give, after scaling, rounding and limiting: for
// parameter 2 "0.01 s" is 10, for parameter 0 "-3.46" is -3.5 and "-99 db" stops at -60. For a
// choice the plain value is its index, so "4:1" is 4 for parameter 1 but 1 for parameter 16.
struct TextCase
{
  ParamID id;
  const char16_t* text;
  double plain; // kRefused: the text means nothing for this parameter
};

// Numbers with or without their units and the units' scaled forms; choices by their texts or by
// their values; switches by on/off in any case.
const TextCase kCases[] = {
  {0, u"-12.5", -12.5},         {0, u"-12,5 dB", -12.5},   {0, u"-3.46", -3.5},      {0, u"-99 db", -60},
  {0, u"4:1", kRefused},
  {1, u"4", 4},                 {1, u"4:1", 4},            {1, u"25", 20},           {1, u"4 dB", kRefused},
  {2, u"0.5", 0.5},             {2, u"30 ms", 30},         {2, u"0.01 s", 10},
  {3, u"1 s", 1000},            {3, u"250", 250},          {3, u"250ms", 250},       {3, u"1", 10},
  {3, u"slow", kRefused},
  {4, u"+6 dB", 6},             {4, u"-20", -12},
  {5, u"on", 1},                {5, u"OFF", 0},            {5, u"On", 1},            {5, u"1", 1},
  {5, u"2", kRefused},          {5, u"yes", kRefused},
  {6, u"ON", 1},                {6, u"off", 0},
  {7, u"oN", 1},                {7, u"Off", 0},
  {8, u"50%", 50},              {8, u"50", 50},            {8, u"150 %", 100},       {8, u"50 dB", kRefused},
  {9, u"on", 1},                {9, u"off", 0},
  {10, u"ON", 1},               {10, u"OFF", 0},
  {11, u"-6", -6},              {11, u"+30 dB", 24},
  {12, u"3.25 dB", 3.3},        {12, u"-24", -24},
  {13, u"FET", 2},              {13, u"vca", 3},           {13, u"Opto", 1},         {13, u"clean", 0},
  {13, u"1", 1},                {13, u"4", kRefused},      {13, u"LOUD", kRefused},
  {14, u"35", 35},              {14, u"35 %", 35},
  {15, u"+6", 6},               {15, u"6 dB", 6},
  {16, u"4", 1},                {16, u"4:1", 1},           {16, u"12", 0},           {16, u"8:1", 2},
  {16, u"20", 3},               {16, u"all", 4},           {16, u"ALL", 4},          {16, u"5", kRefused},
  {16, u"4 ms", kRefused},
  {17, u"0.4 ms", 400},         {17, u"400", 400},         {17, u"400 us", 400},     {17, u"250 \u00b5s", 250},
  {17, u"1 ms", 800},           {17, u"400 Hz", kRefused},
  {18, u"1 s", 1000},           {18, u"300 ms", 300},      {18, u"2 s", 1100},
  {19, u"on", 1},               {19, u"OFF", 0},
  {20, u"-7", -7},              {20, u"+0.0 dB", 0},
  {21, u"4", 1},                {21, u"4:1", 1},           {21, u"10:1", 2},         {21, u"2", 0},
  {21, u"3", kRefused},
  {22, u"0.1", 0},              {22, u"0.3 ms", 1},        {22, u"1.0 ms", 2},       {22, u"3 ms", 3},
  {22, u"0.03 s", 5},           {22, u"5 ms", kRefused},
  {23, u"100", 0},              {23, u"100 ms", 0},        {23, u"0.3 s", 1},        {23, u"600", 2},
  {23, u"1200 MS", 3},          {23, u"3", kRefused},      {23, u"1", kRefused},
  {24, u"on", 1},               {24, u"Off", 0},
  {25, u"ON", 1},               {25, u"off", 0},
  {26, u"on", 1},               {26, u"OFF", 0},
  {27, u"1 kHz", 500},          {27, u"0.25 khz", 250},    {27, u"250", 250},        {27, u"120 Hz", 120},
  {27, u"1 s", kRefused},
};

// For messages only: ASCII as it stands, anything else as '?'.
std::string Shown(const std::u16string& text)
{
  std::string out;
  // One '?' for each UTF-16 unit outside ASCII: the micro sign in "250 µs" gives "250 ?s".
  for (char16_t c : text)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// googletest builds a new fixture for each test, so every test has its own module and instance.
// When the assertion in SetUp fails, the test body is not run.
class ParameterText : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mPlug.IsValid()) << mModule.Error(); }

  // Runs the whole table under whatever numeric locale the caller has set; the argument only names
  // it in messages.
  void CheckTable(const char* locale)
  {
    // Indexed by parameter id, so each id in the table must be below 28.
    bool seen[28] = {};
    for (const TextCase& c : kCases)
    {
      seen[c.id] = true;
      // The call takes a pointer to non-const characters, so it gets a copy of the table's text.
      std::u16string text = c.text;
      const std::string shown = Shown(text);
      ParamValue normalized = 0.123;
      const tresult result = mController->getParamValueByString(c.id, text.data(), normalized);
      // An exact comparison is right here: the marker is a copied constant, never a computed
      // value.
      if (c.plain == kRefused)
      {
        EXPECT_EQ(result, kResultFalse) << c.id << " \"" << shown << "\" under " << locale;
        EXPECT_EQ(normalized, 0.123) << "a refused text leaves the value alone";
        continue;
      }
      // A failure here ends the table at this case, since the value below would mean nothing.
      ASSERT_EQ(result, kResultOk) << c.id << " \"" << shown << "\" under " << locale;
      // The text gives a normalized value, so it is turned back into plain units; the tolerance
      // covers the rounding of that round trip.
      EXPECT_NEAR(mController->normalizedParamToPlain(c.id, normalized), c.plain, 1e-9)
        << c.id << " \"" << shown << "\" under " << locale;
    }
    // A parameter that loses its last case in the table fails here instead of going untested.
    for (int i = 0; i < 28; ++i)
      EXPECT_TRUE(seen[i]) << "parameter " << i << " has no case";
  }

  // The order of these members matters: each is built from the one before it, and destruction runs
  // backwards, so the instance is gone before its module is.
  testhost::HostModule mModule;
  testhost::HostedPlugin mPlug{mModule};
  IEditController* mController = mPlug.Controller();
};

TEST_F(ParameterText, TypedTextsGiveWhatTheUserMeant)
{
  CheckTable("C");
}

TEST_F(ParameterText, TypedTextsIgnoreAFrenchLocale)
{
  // French writes a decimal comma, so a reader that followed the locale would stop at the point
  // and take "-12.5" as -12. The object must stay in scope while the table runs.
  ScopedNumericLocale french(kFrenchLocale);
  if (!french.Active())
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (setup.sh generates it)";
  CheckTable(kFrenchLocale);
}

TEST_F(ParameterText, NothingAndOverlongTextsAreRefused)
{
  // 62 zeros and "250" make 65 characters. The number itself is one parameter 3 accepts, so only
  // the length can cause the refusal; likewise "1e3" would be 1000, which is in range, and is
  // refused for its notation.
  const std::u16string sixtyFive = std::u16string(62, u'0') + u"250";
  for (const std::u16string& text : {std::u16string(), std::u16string(u"   "), std::u16string(u"-"),
                                     std::u16string(u"1e3"), sixtyFive})
  {
    std::u16string copy = text;
    ParamValue normalized = 0.5;
    EXPECT_EQ(mController->getParamValueByString(3, copy.data(), normalized), kResultFalse);
    EXPECT_EQ(normalized, 0.5);
  }
}
} // namespace
