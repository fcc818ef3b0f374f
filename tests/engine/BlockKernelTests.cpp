/*
 * Feeds seeded random arrays to the kernels of a kernel set and works each result out again frame
 * by frame in the test body. Spread puts one spare element in front, so a kernel gets data() + 1
 * and the checks count from 1 to n. Kernels with a memory, the saturation residual and the
 * sidechain filter, also get prepared history or state, and the plain version has to start from
 * the same values. The short-block test differs: it holds the engine's own calls against the
 * portable set.
 */
#include "engine/SaturationFilters.h"
#include "engine/SidechainFilter.h"
#include "engine/kernels/Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

// Every block kernel of both builds against its plain formula, written with the standard
// library, over block sizes that leave every number of frames over after the groups of four, and
// unaligned arrays. The builds may differ from the formulas and from each other by rounding
// alone: within 1e-13 relative (the curves 1e-12 dB, the saturation residual 1e-12 of the signal).
namespace
{
// Sizes 1 to 3 hold no full group of four, 4 and 128 leave nothing over, 5 leaves one frame, 6 two
// and 127 three. With 0 the checking loops do not run, so the kernel only has to return.
const int kSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 25, 32, 64, 65, 100, 127, 128};

// The portable set is always in the list. The AVX2 set joins only when its accessor returns a set,
// so elsewhere the same tests run on the portable one alone.
std::vector<const kernels::KernelSet*> Builds()
{
  std::vector<const kernels::KernelSet*> builds = {&kernels::PortableKernels()};
  if (kernels::Avx2Kernels() != nullptr)
    builds.push_back(kernels::Avx2Kernels());
  return builds;
}

// Values from lo to hi, one element in, so that no kernel sees an aligned array.
std::vector<double> Spread(int n, double lo, double hi, unsigned seed)
{
  // A fixed seed gives the same values on every run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  // The extra element also keeps data() + 1 a valid pointer when n is 0.
  std::vector<double> v(static_cast<size_t>(n) + 1);
  for (double& x : v)
    x = u(random);
  return v;
}

// The second argument is the reference, since the error is divided by its size. The floor avoids
// 0/0: two zeros give 0, while any real difference from a zero reference becomes huge and fails.
double Relative(double a, double b, double floor = 1e-300)
{
  return std::fabs(a - b) / std::max(std::fabs(b), floor);
}
} // namespace

TEST(BlockKernels, DecibelsCoefficientsAndUsableAndFiniteSamples)
{
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
    {
      SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames");
      // With the sign of -1 used below, this range gives gains from 1e15 down to 1e-15, which is
      // why the check is relative and not absolute.
      const std::vector<double> db = Spread(n, -300.0, 300.0, 1);
      const std::vector<double> gains = Spread(n, 0.0, 4.0, 2);
      std::vector<double> out(static_cast<size_t>(n) + 1);
      k->dbToGain(db.data() + 1, -1.0, n, out.data() + 1);
      for (int i = 1; i <= n; ++i)
        ASSERT_LE(Relative(out[i], std::pow(10.0, -db[i] / 20.0)), 1e-13) << db[i];
      // The second argument is the smallest gain taken into the logarithm: a gain of 0 reads as
      // 1e-12, which is -240 dB, and not as minus infinity.
      k->gainToDb(gains.data() + 1, 1e-12, n, out.data() + 1);
      for (int i = 1; i <= n; ++i)
        ASSERT_NEAR(out[i], 20.0 * std::log10(std::max(gains[i], 1e-12)), 1e-12) << gains[i];
      const std::vector<double> seconds = Spread(n, 1e-4, 6.0, 3);
      // The times are in seconds. The shortest, 1e-4 s, is 9.6 samples at 96000 Hz and gives about
      // 0.901; the longest, 6 s, gives a coefficient just under 1.
      k->onePoleCoeffs(seconds.data() + 1, 96000.0, n, out.data() + 1);
      for (int i = 1; i <= n; ++i)
        ASSERT_LE(Relative(out[i], std::exp(-1.0 / (seconds[i] * 96000.0))), 1e-13);

      std::vector<double> wild = Spread(n, -3000.0, 3000.0, 4);
      if (n > 2)
      {
        // Elements 1 and 2 are the first two frames the kernel sees. From n = 4 they fall into a
        // full group, at n = 3 into the frames left over.
        wild[1] = std::numeric_limits<double>::quiet_NaN();
        wild[2] = -std::numeric_limits<double>::infinity();
      }
      k->usableSamples(wild.data() + 1, n, out.data() + 1);
      // Choosing and clamping do not round, so equality is required: 2500 becomes 1000, but minus
      // infinity becomes 0 and not -1000.
      for (int i = 1; i <= n; ++i)
        ASSERT_EQ(out[i], std::isfinite(wild[i]) ? std::clamp(wild[i], -1000.0, 1000.0) : 0.0) << wild[i];
      k->finiteSamples(wild.data() + 1, n, out.data() + 1);
      // This kernel does not clamp, so 2500 has to come back as 2500.
      for (int i = 1; i <= n; ++i)
        ASSERT_EQ(out[i], std::isfinite(wild[i]) ? wild[i] : 0.0) << wild[i];
    }
}

TEST(BlockKernels, CurvesMatchTheirFormulas)
{
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
    {
      SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames");
      const std::vector<double> level = Spread(n, -80.0, 20.0, 5);
      std::vector<double> out(static_cast<size_t>(n) + 1);
      for (const bool soft : {false, true})
      {
        k->cleanCurve(level.data() + 1, -20.0, 0.75, soft, n, out.data() + 1);
        for (int i = 1; i <= n; ++i)
        {
          const double over = level[i] + 20.0;
          const double expected = !soft        ? std::max(over, 0.0) * 0.75
                                  : over <= -3 ? 0.0
                                  : over >= 3  ? over * 0.75
                                               : (over + 3) * (over + 3) * 0.75 / 12.0;
          ASSERT_NEAR(out[i], expected, 1e-12) << level[i];
        }
      }
      k->optoCurve(level.data() + 1, 60.0, n, out.data() + 1);
      for (int i = 1; i <= n; ++i)
      {
        // The setting of 60 puts the threshold at 6 - 43.2 = -37.2 dB. A level of -27.2 gives c =
        // 10 and 0.76 * (10 - 5 * ln 3), about 3.43 dB.
        const double c = std::max(level[i] - (6.0 - 0.72 * 60.0), 0.0);
        ASSERT_NEAR(out[i], std::min(0.76 * (c - 5.0 * std::log1p(c / 5.0)), 40.0), 1e-12) << level[i];
      }
      k->vcaCurve(level.data() + 1, -32.0, 4.0, 1.0 / 8.0, 0.75, n, out.data() + 1);
      for (int i = 1; i <= n; ++i)
      {
        const double o = level[i] + 32.0;
        // The knee is 4 dB wide and 1/8 is 1 / (2 * 4). At o = 2 the square gives 16 / 8 = 2,
        // which meets the straight line, and at o = -2 it gives 0.
        const double y = o <= -2.0 ? 0.0 : (o >= 2.0 ? o : (o + 2.0) * (o + 2.0) / 8.0);
        ASSERT_NEAR(out[i], std::clamp(0.75 * y, 0.0, 60.0), 1e-12) << level[i];
      }
    }
}

// The engine's own calls work blocks shorter than a vector out in place: the same gains as the
// kernels, and no reduction (0 dB of either sign) exactly unity.
TEST(BlockKernels, ShortBlocksInPlaceGiveTheKernelsGains)
{
  // Both zeros are here, at the first and third place, so that each length from 1 to 3 holds a
  // zero and only the longest has the negative one.
  const double db[3] = {0.0, 7.5, -0.0};
  for (const double sign : {-1.0, 1.0})
    for (int n = 1; n <= 3; ++n)
    {
      double inPlace[3], kernel[3];
      kernels::DbToGain(db, sign, n, inPlace);
      kernels::PortableKernels().dbToGain(db, sign, n, kernel);
      for (int i = 0; i < n; ++i)
      {
        EXPECT_LE(Relative(inPlace[i], kernel[i]), 1e-15) << sign << " " << db[i];
        if (db[i] == 0.0)
        {
          // -0.0 == 0.0 holds, so this branch takes both zeros, and with both signs. Equality is
          // needed because a gain a rounding step away from 1 would alter a signal that is not
          // being reduced.
          EXPECT_EQ(inPlace[i], 1.0);
        }
      }
    }
}

// The kernel folds the whole output stage into two factors per frame, so that the output is dry *
// a + s * b. Multiplied out, b is (1 - delta) * mix * go * (1 - bypass), and a gathers everything
// that scales the dry input. With bypass at 1 this leaves a = 1 and b = 0, the input itself. The
// factors are checked through the output they give and not one by one.
TEST(BlockKernels, MixFactorsGiveThePartsOutput)
{
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
    {
      SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames");
      const std::vector<double> gi = Spread(n, 0.1, 8.0, 6), g = Spread(n, 0.01, 1.0, 7), go = Spread(n, 0.1, 8.0, 8),
                                mix = Spread(n, 0.0, 1.0, 9), delta = Spread(n, 0.0, 1.0, 10),
                                bypass = Spread(n, 0.0, 1.0, 11), dry = Spread(n, -1.0, 1.0, 12),
                                s = Spread(n, -1.0, 1.0, 13);
      std::vector<double> a(static_cast<size_t>(n) + 1), b(static_cast<size_t>(n) + 1);
      k->mixFactors(gi.data() + 1, g.data() + 1, {go.data() + 1, mix.data() + 1, delta.data() + 1, bypass.data() + 1},
                    n, a.data() + 1, b.data() + 1);
      for (int i = 1; i <= n; ++i)
      {
        const double x = gi[i] * dry[i];
        const double y = delta[i] * (1.0 - g[i]) * x + (1.0 - delta[i]) * ((1.0 - mix[i]) * x + mix[i] * s[i]);
        const double expected = y * go[i] * (1.0 - bypass[i]) + bypass[i] * dry[i];
        // Input and output gain reach 8 each, so the terms can grow to 64 times the signal and the
        // allowed rounding grows with them.
        ASSERT_NEAR(dry[i] * a[i] + s[i] * b[i], expected, 1e-13 * 64.0) << i;
      }
    }
}

TEST(BlockKernels, SaturationResidualIsTheFiltersAndCurvesWrittenOut)
{
  const SaturationFilters& f = SaturationFilters::Get();
  constexpr double r = 0.12589254117941673;
  // The first factor scales the cubic term and the second the square term; with both at 0 the
  // curve returns u unchanged. For u = 1, a = 0.07 and b = 0 it gives 1 - 0.07 / 1.75 = 0.96.
  const auto curve = [](double u, double a, double b) {
    return u - a * u * u * u / (1.0 + 0.75 * u * u) + b * u * u / (1.0 + 0.75 * u * u);
  };
  const kernels::SaturationCurves curves{0.012, 0.009, 0.005};
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
      for (const bool frameEntry : {false, true})
      {
        if (frameEntry && n != 1) // a single frame also through the per-sample road's entry
          continue;
        SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames" +
                     (frameEntry ? ", frame entry" : ""));
        // The interpolator has 13 taps, so frame 0 needs 12 older inputs before its own. The
        // newest input of frame i is at 1 + 12 + i and its oldest at 1 + i.
        const std::vector<double> inputs = Spread(12 + n, -1.2, 1.2, 14);
        const std::vector<double> gm = Spread(n, 0.05, 2.0, 15), cubic1 = Spread(n, 0.018, 0.078, 16);
        // Sixteen earlier frames of four residuals make 64 values. The 65 taps of the decimator
        // reach 64 values back from the last phase of a frame, so frame 0 reads back into this
        // history.
        std::vector<double> older = Spread(16 * 4, -1e-3, 1e-3, 17);
        std::vector<std::array<double, 4>> groups(static_cast<size_t>(16 + n));
        auto* residuals = reinterpret_cast<double(*)[4]>(groups.data());
        for (int g = 0; g < 16; ++g)
          for (int l = 0; l < 4; ++l)
            residuals[g][l] = older[static_cast<size_t>(1 + 4 * g + l)];
        std::vector<double> y(static_cast<size_t>(n));
        const kernels::SaturationChannel channel{inputs.data() + 1, residuals, y.data()};
        if (frameEntry)
          k->saturationResidualFrame(&channel, 1, gm.data() + 1, cubic1.data() + 1, curves);
        else
          k->saturationResidual(&channel, 1, gm.data() + 1, cubic1.data() + 1, curves, n);

        // The plain way: every residual at four times the rate in order, then the 65 taps.
        std::vector<double> stream(older.begin() + 1, older.end());
        for (int i = 0; i < n; ++i)
        {
          // Phase 0 is pushed first and phase 3 last. The order matters, because the decimator
          // below reads the stream as one signal at four times the rate.
          for (int p = 0; p < 4; ++p)
          {
            double s = 0.0;
            for (int j = 0; j < 13; ++j)
              s += f.interpolator[p][j] * inputs[static_cast<size_t>(1 + 12 + i - j)];
            // The signal is scaled by 1 / r, bent by the first curve, multiplied by the gain, bent
            // again and scaled back. Subtracting s times the gain leaves only what the curves add,
            // so curves without bending would give a residual of 0.
            const double u2 = curve(s / r, cubic1[i + 1], curves.square1) * gm[i + 1];
            const double e = r * curve(u2, curves.cubic2, curves.square2) - s * gm[i + 1];
            stream.push_back(e);
            ASSERT_NEAR(residuals[16 + i][p], e, 1e-12) << "frame " << i << " phase " << p;
          }
          double expected = 0.0;
          // The first tap weighs the newest residual, phase 3 of this frame. Frame 0 reads stream
          // elements 67 down to 3.
          for (int j = 0; j < 65; ++j)
            expected += f.decimator[j] * stream[stream.size() - 1 - j];
          ASSERT_NEAR(y[i], expected, 1e-12) << "frame " << i;
        }
      }
}

TEST(BlockKernels, MeterExtremesLeaveOutWhatIsNotFinite)
{
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
    {
      SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames");
      // The range is lopsided, so the largest magnitude usually comes from a negative sample and a
      // peak that overlooked the sign would show.
      std::vector<double> x = Spread(n, -2.0, 1.5, 18);
      const std::vector<double> g = Spread(n, 0.5, 2.0, 19);
      if (n > 3)
      {
        x[2] = std::numeric_limits<double>::quiet_NaN();
        x[3] = std::numeric_limits<double>::infinity();
      }
      // All four start at 0, so an empty block gives 0 and a block of positive samples keeps 0 as
      // its lowest value.
      double lowest = 0.0, highest = 0.0, peak = 0.0, largest = 0.0;
      for (int i = 1; i <= n; ++i)
        if (std::isfinite(x[i]))
        {
          lowest = std::min(lowest, x[i] * g[i]);
          highest = std::max(highest, x[i] * g[i]);
          peak = std::max(peak, std::fabs(x[i]));
          largest = std::max(largest, x[i]);
        }
      const kernels::Extremes e = k->extremes(x.data() + 1, g.data() + 1, n);
      // Each figure is one sample or one product picked by comparison, with no running sum, so the
      // order in which a kernel visits the frames cannot change it.
      EXPECT_EQ(e.lowest, lowest);
      EXPECT_EQ(e.highest, highest);
      EXPECT_EQ(k->peakMagnitude(x.data() + 1, n), peak);
      if (n <= 3) // largest leaves out NaN only, so only here is it the same figure
      {
        EXPECT_EQ(k->largest(x.data() + 1, n), largest);
      }
    }
}

TEST(BlockKernels, SidechainFilterIsFourPlainChannels)
{
  constexpr double kRoot2 = 1.4142135623730951;
  // The kernel receives these six precomputed terms where the plain filter receives g itself. They
  // have to describe the same filter as SidechainFilter::ProcessChannel, and their order is the
  // one the kernel's struct expects.
  const auto termsOf = [](double g) {
    const double r = 1.0 / (1.0 + g * (g + kRoot2));
    return kernels::SidechainTerms{2.0 * g * r, 2.0 * r - 1.0, 2.0 * g * g * r, 1.0 - 2.0 * g * g * r, r, kRoot2 + g};
  };
  // The fade resting filtered, resting unfiltered and moving; the cutoff settled and gliding; a
  // sample that is not finite on one channel, and one channel decaying from a state near the flush.
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
      for (const int fadeCase : {0, 1, 2})
        for (const bool gliding : {false, true})
        {
          SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames, fade " + std::to_string(fadeCase) +
                       (gliding ? ", gliding" : ""));
          std::vector<double> in[4];
          std::vector<double> out[4];
          for (int c = 0; c < 4; ++c)
          {
            in[c] = Spread(n, -1.0, 1.0, 20 + c);
            out[c].assign(static_cast<size_t>(n) + 1, 0.0);
          }
          // Without input, channel 3 shows nothing but the decay of its starting state of 3e-25.
          std::fill(in[3].begin(), in[3].end(), 0.0);
          if (n > 5)
            in[1][4] = std::numeric_limits<double>::quiet_NaN();
          std::vector<kernels::SidechainTerms> terms;
          std::vector<double> fade;
          for (int i = 0; i < n; ++i)
          {
            terms.push_back(termsOf(gliding ? 0.01 + 0.001 * i : 0.02));
            // The moving fade starts at 0.3 and comes to rest at 1 around frame 14, so longer
            // blocks hold both the blend and its end.
            fade.push_back(fadeCase == 0 ? 1.0 : (fadeCase == 1 ? 0.0 : std::min(1.0, 0.3 + 0.05 * i)));
          }
          // A block of no frames still gets a pointer to a real element.
          if (terms.empty())
            terms.push_back(termsOf(0.02));
          double s1[4] = {0.1, -0.2, 0.3, 3e-25};
          double s2[4] = {-0.05, 0.1, 0.2, 0.0};
          SidechainFilter::ChannelState plain[4];
          // The kernel updates s1 and s2 in place, so the plain filter has to copy the starting
          // state before the kernel is called.
          for (int c = 0; c < 4; ++c)
            plain[c] = {s1[c], s2[c]};
          const kernels::SidechainBlock block{{in[0].data() + 1, in[1].data() + 1, in[2].data() + 1, in[3].data() + 1},
                                              {out[0].data() + 1, out[1].data() + 1, out[2].data() + 1,
                                               out[3].data() + 1},
                                              s1,
                                              s2,
                                              terms.data(),
                                              gliding,
                                              fade.data()};
          k->sidechainFilter(block, n);
          for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
            {
              const double x = in[c][i + 1];
              const double g = gliding ? 0.01 + 0.001 * i : 0.02;
              // The plain filter runs on every frame, even where the fade is 0 and its output goes
              // unused, because its state has to match the kernel's at the end.
              const double y = SidechainFilter::ProcessChannel(plain[c], x, g);
              const double f = fade[i];
              // The two resting ends are taken without arithmetic. At a fade of 0 the blend x + (y
              // - x) * 0 would still be NaN if y were, whereas here the input passes through
              // untouched.
              const double expected = f == 0.0 ? x : (f == 1.0 ? y : x + (y - x) * f);
              // NaN is near nothing, itself included, so it needs a test of its own.
              if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(out[c][i + 1])) << i;
              else
                ASSERT_NEAR(out[c][i + 1], expected, 1e-13) << "frame " << i << " channel " << c;
            }
          for (int c = 0; c < 4; ++c)
          {
            ASSERT_NEAR(s1[c], plain[c].s1, 1e-13) << c;
            ASSERT_NEAR(s2[c], plain[c].s2, 1e-13) << c;
            // A tolerance of 1e-13 cannot tell 3e-25 from 0, hence the separate comparison of
            // which states are exactly 0.
            ASSERT_EQ(s1[c] == 0.0, plain[c].s1 == 0.0) << c; // cleared and flushed alike
          }
        }
}

TEST(BlockKernels, WeightedSumsAndFrameMetersMatchTheirLoops)
{
  for (const kernels::KernelSet* k : Builds())
    for (const int n : kSizes)
    {
      SCOPED_TRACE(std::string(k->name) + ", " + std::to_string(n) + " frames");
      std::vector<double> x[6];
      for (int c = 0; c < 6; ++c)
        x[c] = Spread(n, -2.0, 2.0, 30 + c);
      const std::vector<double> w1 = Spread(n, -1.0, 1.0, 40), w2 = Spread(n, -1.0, 1.0, 41),
                                gain = Spread(n, 0.5, 2.0, 42), reductions = Spread(n, 0.0, 30.0, 43);
      for (const int channels : {2, 4})
      {
        const double* signals[4] = {x[0].data() + 1, x[1].data() + 1, x[2].data() + 1, x[3].data() + 1};
        double sums[4][2] = {};
        k->weightedSums(signals, channels, w1.data() + 1, w2.data() + 1, n, sums);
        for (int c = 0; c < channels; ++c)
        {
          double a = 0.0, b = 0.0;
          for (int i = 1; i <= n; ++i)
          {
            a += w1[i] * x[c][i];
            b += w2[i] * x[c][i];
          }
          // A kernel may add the products in another order than this loop, and sums then differ by
          // rounding, so equality cannot be asked for.
          ASSERT_NEAR(sums[c][0], a, 1e-12) << c;
          ASSERT_NEAR(sums[c][1], b, 1e-12) << c;
        }
      }

      // Samples that are not finite: NaN alone (which the meters leave out without testing each
      // value), then infinities as well (which make them test each value).
      for (const bool infinities : {false, true})
      {
        // This has to come after the sums above, which a single NaN would spoil. The second pass
        // overwrites x[3][3] and x[5][1] and keeps the other two NaNs.
        if (n > 3)
        {
          x[0][2] = std::numeric_limits<double>::quiet_NaN();
          x[1][static_cast<size_t>(n)] = std::numeric_limits<double>::quiet_NaN(); // the last frame
          x[3][3] = infinities ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
          x[5][1] = infinities ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::quiet_NaN();
        }
        // The detector: none, the left side alone, both sides, taken times the gain or not.
        for (const int detector : {0, 1, 2})
          for (const bool gained : {false, true})
          {
            const kernels::MeteredFrames frames{x[0].data() + 1, x[1].data() + 1, gain.data() + 1,
                                                x[2].data() + 1, x[3].data() + 1, reductions.data() + 1,
                                                detector > 0 ? x[4].data() + 1 : nullptr,
                                                detector > 1 ? x[5].data() + 1 : nullptr, gained};
            const kernels::FrameMeters m = k->frameMeters(frames, n);
            kernels::FrameMeters expected;
            // A value that is not finite counts as 0, which can neither raise a maximum nor lower
            // a minimum that started at 0. The test follows the multiplication, so an infinite
            // product is left out as well.
            const auto counted = [](double v) { return std::isfinite(v) ? v : 0.0; };
            for (int i = 1; i <= n; ++i)
            {
              for (int c = 0; c < 2; ++c)
              {
                const double v = counted(x[c][i] * gain[i]);
                expected.input[c].lowest = std::min(expected.input[c].lowest, v);
                expected.input[c].highest = std::max(expected.input[c].highest, v);
                expected.output[c] = std::max(expected.output[c], counted(std::fabs(x[2 + c][i])));
              }
              expected.reduction = std::max(expected.reduction, reductions[i]);
              // Detector 0 skips the loop, 1 reads x[4] and 2 also x[5], matching the null
              // pointers passed above.
              for (int d = 0; d < detector; ++d)
                expected.detector =
                  std::max(expected.detector, counted(std::fabs(x[4 + d][i] * (gained ? gain[i] : 1.0))));
            }
            for (int c = 0; c < 2; ++c)
            {
              EXPECT_EQ(m.input[c].lowest, expected.input[c].lowest);
              EXPECT_EQ(m.input[c].highest, expected.input[c].highest);
              EXPECT_EQ(m.output[c], expected.output[c]);
            }
            EXPECT_EQ(m.reduction, expected.reduction);
            EXPECT_EQ(m.detector, expected.detector) << detector << gained << infinities;
          }
      }
    }
}
