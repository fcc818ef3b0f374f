// The 28 parameters as the host sees them through the controller, plus the host-bypass parameter.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "HostedPlugin.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
// One expected parameter. The values are plain, not normalised: min and max are what 0 and 1 map
// to, and for a choice the default is an index, such as 1 for OPTO in Compressor Type.
struct ParamRow
{
  const char* name;
  double defaultValue;
  double min;
  double max;
  int32 stepCount; // 0 continuous, 1 switch, n - 1 for n choices
  const char* units;
};

// In index order, which is also the order of the saved state.
const ParamRow kParams[] = {
  {"Threshold", -10, -60, 0, 0, "dB"},
  {"Ratio", 3, 1, 20, 0, ":1"},
  {"Attack", 10, 0.1, 100, 0, "ms"},
  {"Release", 80, 10, 1000, 0, "ms"},
  {"Makeup", 0, -12, 24, 0, "dB"},
  {"Bypass", 0, 0, 1, 1, ""},
  {"Delta", 0, 0, 1, 1, ""},
  {"Soft Knee", 0, 0, 1, 1, ""},
  {"Dry / Wet", 100, 0, 100, 0, "%"},
  {"Auto Makeup", 0, 0, 1, 1, ""},
  {"Auto Release", 0, 0, 1, 1, ""},
  {"Input Gain", 0, -24, 24, 0, "dB"},
  {"Output Gain", 0, -24, 24, 0, "dB"},
  {"Compressor Type", 0, 0, 3, 3, ""},
  {"Peak Reduction", 28, 0, 100, 0, "%"},
  {"FET Drive", -8, -24, 24, 0, "dB"},
  {"FET Ratio", 1, 0, 4, 4, ""},
  {"FET Attack", 400, 20, 800, 0, "us"},
  {"FET Release", 250, 50, 1100, 0, "ms"},
  {"FET Slow Attack", 0, 0, 1, 1, ""},
  {"VCA Threshold", -7, -60, 0, 0, "dB"},
  {"VCA Ratio", 0, 0, 2, 2, ""},
  {"VCA Attack", 4, 0, 5, 5, ""},
  {"VCA Release", 1, 0, 3, 3, ""},
  {"VCA Auto Release", 0, 0, 1, 1, ""},
  {"External Sidechain", 0, 0, 1, 1, ""},
  {"Sidechain HPF", 0, 0, 1, 1, ""},
  {"Sidechain HPF Frequency", 80, 20, 500, 0, "Hz"},
};

// Widens byte by byte, which is right for ASCII only. The step through unsigned char stops a high
// byte from being sign-extended.
std::u16string ToU16(const char* text)
{
  std::u16string out;
  for (; *text; ++text)
    out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

// Keeps the low byte of each unit, so it too suits ASCII texts only, and reads up to the
// terminating zero.
std::string ToU8(const char16_t* text)
{
  std::string out;
  for (; *text; ++text)
    out += static_cast<char>(*text);
  return out;
}

// Gives each test a fresh module and instance, so values set by one test can't reach another.
class Parameters : public ::testing::Test
{
protected:
  // A fatal failure here keeps the test body from running, so the tests can use the controller
  // without checking it.
  void SetUp() override { ASSERT_TRUE(mPlug.IsValid()) << mModule.Error(); }

  std::string TextOf(ParamID id, double plain)
  {
    String128 text{};
    // The controller formats normalised values, so the plain one is converted first. EXPECT is
    // needed because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(mController->getParamStringByValue(id, mController->plainParamToNormalized(id, plain), text), kResultOk);
    return ToU8(text);
  }

  // The order of these members matters: the plug-in is built from the module and the controller
  // comes from the plug-in. Destruction runs the other way, so the instance is gone before its
  // module.
  HostModule mModule;
  HostedPlugin mPlug{mModule};
  IEditController* mController = mPlug.Controller();
};
} // namespace

TEST_F(Parameters, TableMatchesEveryParameter)
{
  ASSERT_NE(mController, nullptr);
  ASSERT_EQ(mController->getParameterCount(), 29) << "28 parameters and the host's bypass";
  // For these 28 the id equals the index; the host's bypass, at index 28, is checked separately
  // below.
  for (int32 i = 0; i < 28; ++i)
  {
    const ParamRow& row = kParams[i];
    ParameterInfo info{};
    ASSERT_EQ(mController->getParameterInfo(i, info), kResultOk) << i;
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(ToU8(info.title), row.name) << i;
    EXPECT_EQ(ToU8(info.units), row.units) << row.name;
    EXPECT_EQ(info.stepCount, row.stepCount) << row.name;
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate) << row.name;
    // This covers the row named Bypass at index 5 too: it is an ordinary switch, and only the
    // entry at index 28 carries the bypass flag.
    EXPECT_FALSE(info.flags & ParameterInfo::kIsBypass) << row.name;
    // Choices are lists, so hosts show their texts; switches and continuous parameters are not.
    EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, row.stepCount > 1) << row.name;
    // The default passes through the normalised range and back, so it is allowed a larger rounding
    // error than the two ends below.
    EXPECT_NEAR(mController->normalizedParamToPlain(info.id, info.defaultNormalizedValue), row.defaultValue, 1e-9)
      << row.name;
    EXPECT_NEAR(mController->normalizedParamToPlain(info.id, 0.0), row.min, 1e-12) << row.name;
    EXPECT_NEAR(mController->normalizedParamToPlain(info.id, 1.0), row.max, 1e-12) << row.name;
    EXPECT_NEAR(mPlug.PlainValue(info.id), row.defaultValue, 1e-9) << row.name << " starts at its default";
  }
  ParameterInfo bypass{};
  ASSERT_EQ(mController->getParameterInfo(28, bypass), kResultOk);
  EXPECT_TRUE(bypass.flags & ParameterInfo::kIsBypass);
  EXPECT_EQ(bypass.stepCount, 1);
  // The bypass id is only required to lie above the others, so code must read it from the info and
  // not assume 28.
  EXPECT_GT(bypass.id, 27u);
  ParameterInfo none{};
  // 29 is one past the last index and -1 lies before the first.
  EXPECT_EQ(mController->getParameterInfo(29, none), kInvalidArgument);
  EXPECT_EQ(mController->getParameterInfo(-1, none), kInvalidArgument);
}

TEST_F(Parameters, DisplayTexts)
{
  struct Case
  {
    ParamID id;
    double plain;
    const char* text;
  };
  // At one decimal -0.04 rounds to zero and must lose its sign; plain printf formatting would show
  // -0.0. Choices are given by index, so 13 at 2 is FET.
  const Case cases[] = {
    {0, -10, "-10.0"},      {0, -0.04, "0.0"},     {1, 3, "3.0"},      {3, 80, "80"},
    {5, 0, "off"},          {5, 1, "on"},          {8, 100, "100"},    {13, 0, "CLEAN"},
    {13, 1, "OPTO"},        {13, 2, "FET"},        {13, 3, "VCA"},     {16, 0, "12:1"},
    {16, 4, "ALL"},         {21, 2, "10:1"},       {22, 0, "0.1 ms"},  {22, 5, "30 ms"},
    {23, 3, "1200 ms"},     {17, 400, "400"},      {27, 500, "500"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextOf(c.id, c.plain), c.text) << "parameter " << c.id << " at " << c.plain;

  String128 text{};
  EXPECT_EQ(mController->getParamStringByValue(99, 0.5, text), kInvalidArgument);
}

TEST_F(Parameters, TextsDoNotFollowTheProcessLocale)
{
  // Hosts often run with a decimal comma; the texts and their parsing must not change.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the text behind the returned pointer.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  // The checks from here on are EXPECT: an ASSERT would return before the locale is restored and
  // leave the decimal comma to later tests.
  EXPECT_EQ(TextOf(0, -12.5), "-12.5");
  std::u16string input = u"-12.5";
  ParamValue normalized = -1;
  EXPECT_EQ(mController->getParamValueByString(0, input.data(), normalized), kResultOk);
  EXPECT_NEAR(mController->normalizedParamToPlain(0, normalized), -12.5, 1e-9);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(Parameters, TextBackToValue)
{
  struct Case
  {
    ParamID id;
    const char* text;
    double plain;
  };
  // Numbers out of range are clamped: 5 becomes the Threshold maximum of 0, and -99 its minimum of
  // -60. A decimal comma is read like a point, choice names ignore case, and a bare 1 selects
  // index 1.
  const Case cases[] = {
    {0, "-12.5", -12.5}, {0, "-12.5 dB", -12.5}, {0, "5", 0},       {0, "-99", -60},  {2, "0,5", 0.5},
    {13, "FET", 2},      {13, "vca", 3},         {13, "1", 1},      {16, "ALL", 4},   {22, "3 ms", 3},
    {5, "on", 1},        {5, "off", 0},          {27, "250", 250},
  };
  for (const Case& c : cases)
  {
    std::u16string text = ToU16(c.text);
    // -1 lies outside the normalised range, so a result that was never written can't pass for a
    // real one.
    ParamValue normalized = -1;
    ASSERT_EQ(mController->getParamValueByString(c.id, text.data(), normalized), kResultOk) << c.text;
    EXPECT_NEAR(mController->normalizedParamToPlain(c.id, normalized), c.plain, 1e-9) << c.text;
  }
  std::u16string nonsense = u"loud";
  ParamValue normalized = -1;
  // Text that can't be read gives kResultFalse, while a null pointer is an invalid argument.
  EXPECT_EQ(mController->getParamValueByString(0, nonsense.data(), normalized), kResultFalse);
  EXPECT_EQ(mController->getParamValueByString(0, nullptr, normalized), kInvalidArgument);
}

TEST_F(Parameters, SetFromHostIsClampedAndSnapped)
{
  // Compressor Type has 3 steps, so 0.4 stands for 1.2 and snaps to index 1.
  EXPECT_EQ(mController->setParamNormalized(13, 0.4), kResultOk);
  EXPECT_EQ(mPlug.PlainValue(13), 1.0) << "a choice takes the nearest index";
  // 2.0 is limited to 1.0, which for Threshold is its maximum, 0 dB.
  EXPECT_EQ(mController->setParamNormalized(0, 2.0), kResultOk);
  EXPECT_EQ(mPlug.PlainValue(0), 0.0);
  // NaN fails every ordering comparison, so clamping can't be relied on to catch it; it must be
  // refused outright.
  EXPECT_EQ(mController->setParamNormalized(0, std::nan("")), kInvalidArgument);
  EXPECT_EQ(mPlug.PlainValue(0), 0.0) << "a value that is not a number changes nothing";
  EXPECT_EQ(mController->setParamNormalized(1000, 0.5), kInvalidArgument);
  EXPECT_TRUE(mPlug.Handler().Events().empty()) << "host changes are not echoed back to the host";
}

TEST_F(Parameters, EveryTextReadsBackAsTheSameValue)
{
  // What the host shows for a value, typed back in, gives that value again (to the shown precision).
  for (int32 i = 0; i < 29; ++i)
  {
    // The loop includes the host's bypass, whose id need not match its index, so the calls below
    // use info.id.
    ParameterInfo info{};
    ASSERT_EQ(mController->getParameterInfo(i, info), kResultOk);
    // Both ends, the middle and two uneven values, so that rounding in the text comes into play.
    for (double normalized : {0.0, 0.137, 0.5, 0.861, 1.0})
    {
      String128 text{};
      ASSERT_EQ(mController->getParamStringByValue(info.id, normalized, text), kResultOk) << i;
      ParamValue back = -1;
      ASSERT_EQ(mController->getParamValueByString(info.id, text, back), kResultOk) << i << " " << ToU8(text);
      String128 again{};
      ASSERT_EQ(mController->getParamStringByValue(info.id, back, again), kResultOk);
      // The texts are compared, not the numbers, because digits beyond the shown precision are
      // lost on the way.
      EXPECT_EQ(ToU8(again), ToU8(text)) << ToU8(info.title) << " at " << normalized;
    }
  }
}
