/*
 * Checks the text that parameter values, choice indices and plain numbers turn into. The expected
 * strings are either written out or printed by snprintf under the "C" numeric locale, so the
 * formatters are held to C's rounding and its cutting of long text. Two helpers wrap the
 * formatters' buffers into strings for the table-driven tests, while the tests of length and
 * cutting pass their own buffers. LC_NUMERIC is state shared by the whole process, so the tests
 * that compare with snprintf set it before they print the expected text.
 */
#include "editor/ValueFormatting.h"

#include "core/TalvernQuorvel.h"
#include "tests/ScopedNumericLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace
{
// The 32 bytes are enough for the values passed through here. A longer result would be cut without
// notice, because the returned string carries no length to compare, so huge values need a larger
// buffer of their own.
std::string Param(int param, double value)
{
  char buffer[32];
  FormatParamValue(param, value, buffer, sizeof(buffer));
  return buffer;
}

// Takes the index as it is, with no rounding from a double, so the clamping of the choice tables
// can be tested apart from the conversion that Param goes through.
std::string Choice(int param, int index)
{
  char buffer[32];
  FormatChoiceValue(param, index, buffer, sizeof(buffer));
  return buffer;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ValueFormatting, EveryParameterFormat)
{
  struct Case
  {
    int param;
    double value;
    const char* text;
  };
  // Two rounding rules meet in this table. A printed number sends an exact tie to the even digit,
  // so 3.25 gives "+3.2 dB". A choice rounds its tie away from zero, so 2.5 becomes choice 3,
  // "20:1", where ties to even would give choice 2, "8:1". Indices without a format of their own,
  // such as 27 and -1, fall to the signed dB form.
  const Case cases[] = {
    {0, -20.0, "-20.0 dB"},   {0, 0.0, "0.0 dB"},      {1, 4.0, "4.0:1"},       {2, 10.0, "10.0 ms"},
    {3, 120.4, "120 ms"},     {18, 1100.0, "1100 ms"}, {8, 100.0, "100%"},      {8, 99.6, "100%"},
    {14, 37.2, "37%"},        {17, 800.0, "800 us"},   {4, 3.25, "+3.2 dB"},    {11, -6.0, "-6.0 dB"},
    {12, 0.0, "+0.0 dB"},     {15, 12.0, "+12.0 dB"},  {20, 0.0, "+0.0 dB"},    {20, -30.0, "-30.0 dB"},
    {5, 1.0, "+1.0 dB"},      {27, 250.0, "+250.0 dB"}, {-1, 1.0, "+1.0 dB"},
    // FET ratio and the VCA choices take the nearest choice, halves away from zero.
    {16, 0.0, "12:1"},        {16, 2.5, "20:1"},       {16, 1.49, "4:1"},       {16, 4.0, "ALL"},
    {16, 17.0, "ALL"},        {16, -2.5, "12:1"},      {21, 1.5, "10:1"},       {21, -0.4, "2:1"},
    {22, 4.0, "10.0 ms"},     {22, 0.0, "0.1 ms"},     {22, 2.0, "1.0 ms"},     {23, 3.0, "1200 ms"},
    {23, 0.5, "300 ms"},
    // Not finite or beyond the int range: choice 0.
    {16, kNaN, "12:1"},       {16, kInf, "12:1"},      {16, -kInf, "12:1"},     {21, kNaN, "2:1"},
    {22, 1e12, "0.1 ms"},     {23, -1e12, "100 ms"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Param(c.param, c.value), c.text) << "param " << c.param << " value " << c.value;
}

TEST(ValueFormatting, FixedPointMatchesTheCFormattedPrintIncludingHalvesAndNonFiniteValues)
{
  // The same rounding as printf in the "C" locale: exact binary ties go to even, others to nearest.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  // Only 0.25 is a true tie at one decimal and prints 0.2. The double nearest 0.35 lies just below
  // it and gives 0.3, while the one for 0.45 lies just above and gives 0.5. At no decimals 2.5
  // gives 2 and 3.5 gives 4.
  const double values[] = {0.25, 0.35, -0.05, 2.5, 3.5, -2.5, 0.45, 1.05, 99.95, -0.0, 1e-9, 1234567.891,
                           kNaN, -kNaN, kInf, -kInf, 1e300};
  for (double v : values)
  {
    // 1e300 prints 301 digits before the point, so a short buffer would compare cut texts.
    char expected[400];
    std::snprintf(expected, sizeof(expected), "%.1f dB", v);
    char longBuffer[400];
    FormatParamValue(0, v, longBuffer, sizeof(longBuffer));
    EXPECT_STREQ(longBuffer, expected) << v;
    std::snprintf(expected, sizeof(expected), "%+.1f dB", v);
    FormatParamValue(4, v, longBuffer, sizeof(longBuffer));
    EXPECT_STREQ(longBuffer, expected) << v;
    std::snprintf(expected, sizeof(expected), "%.0f ms", v);
    FormatParamValue(3, v, longBuffer, sizeof(longBuffer));
    EXPECT_STREQ(longBuffer, expected) << v;
  }
}

// The other tables use bare numbers. This one goes through the enumerators, so renumbering the
// parameters without moving their formats fails here.
TEST(ValueFormatting, FormatsFollowTheCoreParameterIndices)
{
  EXPECT_EQ(Param(kThreshold, -20.0), "-20.0 dB");
  EXPECT_EQ(Param(kVcaThreshold, 0.0), "+0.0 dB");
  EXPECT_EQ(Param(kFetRelease, 50.0), "50 ms");
  EXPECT_EQ(Param(kPeakReduction, 100.0), "100%");
  EXPECT_EQ(Param(kFetAttack, 20.0), "20 us");
  EXPECT_EQ(Param(kFetRatio, 4.0), "ALL");
  EXPECT_EQ(Param(kVcaRatio, 2.0), "10:1");
  EXPECT_EQ(Param(kVcaAttack, 5.0), "30.0 ms");
  EXPECT_EQ(Param(kVcaRelease, 1.0), "300 ms");
}

TEST(ValueFormatting, ChoiceTablesClampTheirIndex)
{
  EXPECT_EQ(Choice(21, 0), "2:1");
  EXPECT_EQ(Choice(21, 1), "4:1");
  EXPECT_EQ(Choice(21, 7), "10:1");
  const char* attacks[] = {"0.1 ms", "0.3 ms", "1.0 ms", "3.0 ms", "10.0 ms", "30.0 ms"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Choice(22, i), attacks[i]);
  // An index past either end takes the nearest entry. That differs from a double beyond the int
  // range, which falls to choice 0 even when it is large and positive.
  EXPECT_EQ(Choice(22, -1), "0.1 ms");
  EXPECT_EQ(Choice(22, 6), "30.0 ms");
  EXPECT_EQ(Choice(23, -2), "100 ms");
  EXPECT_EQ(Choice(23, 2), "600 ms");
  EXPECT_EQ(Choice(0, 99), "1200 ms"); // any other parameter reads the release table

  EXPECT_STREQ(FetRatioLabel(-1), "12:1");
  EXPECT_STREQ(FetRatioLabel(1), "4:1");
  EXPECT_STREQ(FetRatioLabel(2), "8:1");
  EXPECT_STREQ(FetRatioLabel(3), "20:1");
  EXPECT_STREQ(FetRatioLabel(9), "ALL");
}

// Choices are stored with 12:1 first, but positions run by rising ratio, so the two orders need a
// mapping each way. Position 0 is choice 1 (4:1) and position 2 is choice 0 (12:1). An
// out-of-range choice is clamped before it is mapped.
TEST(ValueFormatting, FetRatioPositionsRunByRatioBothWays)
{
  const char* byRatio[] = {"4:1", "8:1", "12:1", "20:1", "ALL"};
  for (int p = 0; p < kNumFetRatios; ++p)
  {
    const int choice = kFetRatioChoiceAtPosition[static_cast<size_t>(p)];
    EXPECT_STREQ(FetRatioLabel(choice), byRatio[p]);
    EXPECT_EQ(FetRatioPositionOfChoice(choice), p);
  }
  EXPECT_EQ(FetRatioPositionOfChoice(-3), FetRatioPositionOfChoice(kFetRatio12));
  EXPECT_EQ(FetRatioPositionOfChoice(99), FetRatioPositionOfChoice(kFetRatioAll));
}

TEST(ValueFormatting, ShortBuffersAreCutLikeSnprintf)
{
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  // The result is the full length without the terminator, so 7 against a size of 5 tells the
  // caller that the text was cut to four characters.
  EXPECT_EQ(FormatChoiceValue(23, 3, buffer, sizeof(buffer)), 7); // "1200 ms"
  EXPECT_STREQ(buffer, "1200");
  FormatParamValue(0, -20.0, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "-20.");

  char untouched = 'x';
  FormatParamValue(0, -20.0, &untouched, 0);
  EXPECT_EQ(untouched, 'x');
  // With size 0 the buffer may be null, which lets a caller measure the text first.
  EXPECT_EQ(FormatChoiceValue(21, 2, nullptr, 0), 4);

  // The longest fixed-point double still comes out whole in a large enough buffer.
  char huge[400];
  // The largest double has 309 digits before the point; the sign adds one and " ms" three.
  FormatParamValue(3, -std::numeric_limits<double>::max(), huge, sizeof(huge));
  EXPECT_EQ(std::string(huge).size(), 1 + 309 + 3u);
}

TEST(ValueFormatting, AFrenchNumericLocaleChangesNothing)
{
  ScopedNumericLocale french("fr_FR.UTF-8");
  if (!french.Active())
    GTEST_SKIP() << "fr_FR.UTF-8 is not installed (localedef -i fr_FR -f UTF-8 fr_FR.UTF-8)";
  // Without this probe the test could pass while snprintf still wrote a dot, proving nothing about
  // the locale.
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the locale did not take effect";

  EXPECT_EQ(Param(0, -20.0), "-20.0 dB");
  EXPECT_EQ(Param(4, 2.5), "+2.5 dB");
  EXPECT_EQ(Param(2, 0.3), "0.3 ms");
  EXPECT_EQ(Param(1, 4.0), "4.0:1");
  EXPECT_EQ(Param(22, 0.0), "0.1 ms");
  EXPECT_EQ(Choice(22, 3), "3.0 ms");
}
} // namespace

namespace
{
// The public printer: C's fixed-point print whatever LC_NUMERIC says, cut like snprintf.
TEST(FormatFixed, PrintsLikeTheCFormattedPrintUnderEveryLocale)
{
  struct Case
  {
    double value;
    int precision;
    bool plus;
  };
  const Case cases[] = {{-12.5, 1, false}, {-12.5, 1, true}, {0.0, 1, true},   {-0.0, 1, true}, {18.0, 1, false},
                        {-120.0, 1, true}, {99.95, 1, false}, {2.5, 0, false}, {1234.5678, 3, true},
                        {kNaN, 1, false},  {kInf, 1, true},   {-kInf, 0, false}};
  char expected[64][64];
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  // The expected texts must be printed before the locale changes, or they would hold commas
  // themselves.
  for (size_t i = 0; i < std::size(cases); ++i)
    std::snprintf(expected[i], sizeof(expected[i]), cases[i].plus ? "%+.*f" : "%.*f", cases[i].precision,
                  cases[i].value);

  // A French LC_NUMERIC makes snprintf write a comma, which the glyph strips cannot draw.
  const bool french = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  // If the French locale is not installed, the loop still runs and compares under "C".
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    char text[64];
    const int length = FormatFixed(cases[i].value, cases[i].precision, cases[i].plus, text, sizeof(text));
    EXPECT_STREQ(text, expected[i]) << "case " << i << (french ? " under fr_FR" : "");
    EXPECT_EQ(length, static_cast<int>(std::strlen(expected[i])));
  }
  std::setlocale(LC_NUMERIC, "C");
}

TEST(FormatFixed, CutsToTheBufferAndReportsTheWholeLength)
{
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // The plus flag adds nothing to a negative number: "-120.0" is six characters, of which three
  // fit beside the terminator.
  EXPECT_EQ(FormatFixed(-120.0, 1, true, buffer, sizeof(buffer)), 6);
  EXPECT_STREQ(buffer, "-12");
  EXPECT_EQ(FormatFixed(1.0, 1, false, buffer, 0), 3); // nothing written
  EXPECT_STREQ(buffer, "-12");

  TextBuilder text;
  text.Text("GR ");
  // 6.25 is an exact tie, so it prints as 6.2.
  text.Fixed(6.25, 1);
  text.Text(" dB");
  EXPECT_STREQ(text.CStr(), "GR 6.2 dB");
}
} // namespace
