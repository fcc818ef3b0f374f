/*
 * Drives each compressor model and a slow reference side by side with the same input, detector
 * signal and settings, and compares output, gain reduction, level and release time. A reference
 * first smooths its gains, then turns the detector level into gain reduction, then passes each
 * channel through its own saturation stage and the shared output mix. Prepare must come before
 * Set, because sample-rate-dependent values are derived there, and Set before Process. Two further
 * tests cover a change of sample rate after the settings were given and a threshold that is not a
 * number.
 */
#include "engine/FetModel.h"
#include "engine/OptoModel.h"
#include "engine/StaticCurves.h"
#include "engine/VcaModel.h"
#include "engine/kernels/Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// OPTO, FET and VCA checked sample by sample against models written out term by term, with
// std::exp, std::pow and std::log10, plain modulo rings and no caches, over programme material
// whose settings change from block to block.
namespace
{
constexpr double kPi = std::numbers::pi;

// One-pole coefficient for a time constant: after that many seconds the distance to the target has
// shrunk to 1/e. For 0.020 s at 48000 Hz that is exp(-1/960), about 0.99896.
double Coeff(double seconds, double fs)
{
  return std::exp(-1.0 / (seconds * fs));
}

// Needs a positive gain. The detectors floor their level at 1e-12 first, which gives -240 dB, the
// value levelDb also starts from.
double Db(double gain)
{
  return 20.0 * std::log10(gain);
}

double Gain(double db)
{
  return std::pow(10.0, db / 20.0);
}

// Turns a decaying state into an exact zero before it reaches the subnormal range. NaN fails the
// comparison and passes through unchanged.
double Flushed(double v)
{
  return std::fabs(v) < 1e-18 ? 0.0 : v;
}

// One smoothing step: coeff 0 jumps to the target, coeff 1 holds the state.
double Toward(double state, double target, double coeff)
{
  return target + coeff * (state - target);
}

// Curve weights for the two saturation passes: the first runs before gain reduction, the second
// after it. The first cubic weight grows with gain reduction: kOpto has 0.003 at 0 dB, 0.021 at 6
// dB, and stays at 0.030 from 9 dB on.
struct Voicing
{
  double cubic1, cubic1PerAmount, square1, cubic2, square2;
};

constexpr Voicing kOpto{0.003, 0.018, 0.001, 0.004, 0.002};
constexpr Voicing kFet{0.005, 0.009, 0.003, 0.004, 0.002};
constexpr Voicing kFetAll{0.018, 0.04, 0.012, 0.009, 0.005};
constexpr Voicing kVca{0.0015, 0.002, 0.0007, 0.001, 0.0008};

// Windowed-sinc tables for running the curves at four times the sample rate and coming back.
struct Filters
{
  double interpolator[4][13] = {};
  double decimator[65] = {};

  Filters()
  {
    auto sinc = [](double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); };
    auto blackman = [](double n, double m)
    { return 0.42 - 0.5 * std::cos(2.0 * kPi * n / m) + 0.08 * std::cos(4.0 * kPi * n / m); };
    for (int p = 0; p < 4; ++p)
    {
      double sum = 0.0;
      for (int j = 0; j < 13; ++j)
      {
        // Phase p takes every fourth tap of one 49-tap prototype centred on 24. Only phase 0
        // reaches tap 48; the other phases would need taps 49 to 51 for j = 12 and get zero there.
        const int n = p + 4 * j;
        interpolator[p][j] = n <= 48 ? blackman(n, 48) * sinc(0.225 * (n - 24)) : 0.0;
        sum += interpolator[p][j];
      }
      // Each phase is scaled to sum to 1 by itself, so a constant input gives the same value at
      // all four points instead of a ripple at the sample rate.
      for (double& c : interpolator[p])
        c /= sum;
    }
    double sum = 0.0;
    for (int k = 0; k <= 64; ++k)
      sum += decimator[k] = blackman(k, 64) * sinc(0.225 * (k - 32));
    for (double& c : decimator)
      c /= sum;
  }
};

const Filters kFilters;

// Saturation for one channel. The two rings and the filter states belong to that channel, so left
// and right need separate stages.
struct RefStage
{
  double input[13] = {};
  double residual[65] = {};
  int inputWrite = 0, residualWrite = 0;
  double dc = 0.0, dcCoeff = 0.0, smooth = 0.0, smoothCoeff = 0.0;

  void Prepare(double fs, double fc)
  {
    // Two one-pole low-passes: a 5 Hz one that follows the offset of the residual, and one at fc
    // that softens what remains.
    dcCoeff = std::exp(-2.0 * kPi * 5.0 / fs);
    smoothCoeff = std::exp(-2.0 * kPi * fc / fs);
    Clear();
  }

  // Rebuilds the whole stage from defaults and carries over only the two coefficients, so a reset
  // needs no new Prepare.
  void Clear() { *this = RefStage{.dcCoeff = dcCoeff, .smoothCoeff = smoothCoeff}; }

  // The shared denominator tames both terms at high level: the cubic one approaches a straight
  // line of slope a / 0.75 and the square one the constant b / 0.75. The square term is even, so
  // it adds an offset as well as distortion.
  static double Curve(double u, double a, double b)
  {
    return u - a * u * u * u / (1.0 + 0.75 * u * u) + b * u * u / (1.0 + 0.75 * u * u);
  }

  // Only the difference between the saturated and the linear signal goes through the decimator and
  // the low-passes; the linear part is added back directly at the end. With all curve weights at
  // zero the residual vanishes and the result is x * gain * makeup.
  double Process(double x, double gain, double makeup, double grDb, const Voicing& v)
  {
    // Level at which the curve argument is 1; the signal is divided by it before the curves and
    // multiplied by it afterwards, so small signals keep their gain.
    const double r = 0.12589254117941673;
    const double cubic1 = v.cubic1 + v.cubic1PerAmount * std::clamp(grDb / 6.0, 0.0, 1.5);
    input[inputWrite] = x;
    for (int p = 0; p < 4; ++p)
    {
      double s = 0.0;
      // j = 0 is the newest sample. Adding 13 keeps the index from going negative: with inputWrite
      // 2 and j 5 it is 10.
      for (int j = 0; j < 13; ++j)
        s += kFilters.interpolator[p][j] * input[(inputWrite - j + 13) % 13];
      const double u2 = Curve(s / r, cubic1, v.square1) * gain * makeup;
      residual[residualWrite] = r * Curve(u2, v.cubic2, v.square2) - s * gain * makeup;
      residualWrite = (residualWrite + 1) % 65;
    }
    // Moves on only after the four phases, since all of them read the same 13 samples.
    inputWrite = (inputWrite + 1) % 13;
    double y = 0.0;
    // residualWrite already points past the newest value, hence the extra -1. The lowest sum, 0 -
    // 1 - 64 + 130, is 65 and wraps to 0.
    for (int k = 0; k < 65; ++k)
      y += kFilters.decimator[k] * residual[(residualWrite - 1 - k + 130) % 65];
    // The offset is updated first and the next line subtracts the new value; swapping the two
    // would change the output by a sample's worth of tracking.
    dc = Flushed(dcCoeff * dc + (1.0 - dcCoeff) * y);
    smooth = Flushed((1.0 - smoothCoeff) * (y - dc) + smoothCoeff * smooth);
    return x * gain * makeup + smooth;
  }
};

// Mix, delta, output gain and bypass around the saturated sample s.
double ChannelOut(double x, double dry, double s, double g, double mix, double delta,
                  double outputGain, double bypass)
{
  // x already carries the input gain, while dry is the untouched input. Delta replaces the mix
  // with the part the gain reduction removed, (1 - g) * x, free of saturation and makeup.
  const double wet = (1.0 - mix) * x + mix * s;
  const double y = delta * (1.0 - g) * x + (1.0 - delta) * wet;
  // Full bypass returns dry with neither input nor output gain.
  return y * outputGain * (1.0 - bypass) + bypass * dry;
}

// Opto reference: a level envelope feeds a static curve, whose result is followed by a fast and a
// slow smoother. A long-term programme value sets the slow release and the blend of the two.
struct RefOpto
{
  double fs = 0, pr = 0, env = 0, levelDb = -240, fast = 0, slow = 0, programme = 0, gr = 0,
         releaseSeconds = 0.4, gi = 1, go = 1, giT = 1, goT = 1, makeupDb = 0, makeupDbT = 0,
         mix = 1, bypass = 0, delta = 0;
  CleanParams params;
  RefStage stages[2];

  void Prepare(double rate)
  {
    fs = rate;
    for (RefStage& s : stages)
      s.Prepare(fs, 5500.0);
  }

  // Keeps the targets and settings, so the gains glide from unity to their targets again. The
  // comparison resets between two settings blocks and relies on this.
  void Reset()
  {
    env = fast = slow = programme = gr = makeupDb = bypass = delta = 0.0;
    levelDb = -240.0;
    releaseSeconds = 0.4;
    gi = go = mix = 1.0;
    for (RefStage& s : stages)
      s.Clear();
  }

  void Set(const CleanParams& p, double peakReduction)
  {
    params = p;
    pr = std::clamp(peakReduction, 0.0, 100.0);
    giT = Gain(std::clamp(p.inputGainDb, -24.0, 24.0));
    goT = Gain(std::clamp(p.outputGainDb, -24.0, 24.0));
    makeupDbT = std::clamp(p.makeupDb, -12.0, 24.0);
  }

  // The threshold falls with peak reduction, from 6 dB towards -66 dB at 100. The logarithm makes
  // the onset gradual, and the slope rises from 0 to 0.76. With pr 50 and level -10, c is 20 and
  // the result 0.76 * (20 - 8.05), about 9.1 dB.
  static double Curve(double level, double pr)
  {
    if (pr <= 0.0)
      return 0.0;
    const double c = std::max(level - (6.0 - 0.72 * std::clamp(pr, 0.0, 100.0)), 0.0);
    return std::min(0.76 * (c - 5.0 * std::log(1.0 + c / 5.0)), 40.0);
  }

  void Process(double inL, double inR, bool stereo, double detL, double detR, bool link,
               bool follows, double& outL, double& outR)
  {
    gi = Flushed(Toward(gi, giT, Coeff(0.020, fs)));
    go = Flushed(Toward(go, goT, Coeff(0.020, fs)));
    // The input gain has already taken this sample's step, so detector and audio use the same
    // value.
    if (follows)
    {
      detL *= gi;
      detR *= gi;
    }
    // Without link the left detector alone controls both channels, in stereo too.
    const double level = link ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);
    env = Flushed(Toward(env, level, Coeff(level > env ? 0.00035 : 0.008, fs)));
    levelDb = Db(std::max(env, 1e-12));
    const double d = Curve(levelDb, pr);
    // Reaches 1 at 8 dB of curve output. The programme value then builds up with 0.45 s and fades
    // with 2.5 s.
    const double p = std::clamp(d * 0.125, 0.0, 1.0);
    programme = Flushed(Toward(programme, p, Coeff(p > programme ? 0.450 : 2.5, fs)));
    // Between 0.4 s and 6 s; a programme value of 0.5 gives 3.2 s. It must be set before the slow
    // smoother below, which releases with this sample's value.
    releaseSeconds = 0.4 + 5.6 * programme;
    fast = Flushed(Toward(fast, d, Coeff(d > fast ? 0.010 : 0.048, fs)));
    slow = Flushed(Toward(slow, d, d > slow ? Coeff(0.010, fs) : std::exp(-1.0 / (releaseSeconds * fs))));
    // The slow share grows from 0.18 to 0.44 as the programme value goes from 0 to 1.
    const double w = 0.18 + 0.26 * programme;
    gr = (1.0 - w) * fast + w * slow;
    const double g = Gain(-gr);
    // Makeup glides in decibels here and is converted afterwards, whereas input and output gain
    // glide as linear factors.
    makeupDb = Flushed(Toward(makeupDb, makeupDbT, Coeff(0.020, fs)));
    mix = Flushed(Toward(mix, std::clamp(params.mix, 0.0, 1.0), Coeff(0.010, fs)));
    bypass = Flushed(Toward(bypass, params.bypass ? 1.0 : 0.0, Coeff(0.010, fs)));
    delta = Flushed(Toward(delta, params.delta ? 1.0 : 0.0, Coeff(0.010, fs)));
    const double m = Gain(makeupDb);
    auto channel = [&](double in, RefStage& stage)
    {
      const double x = gi * in;
      return ChannelOut(x, in, stage.Process(x, g, m, gr, kOpto), g, mix, delta, go, bypass);
    };
    outL = channel(inL, stages[0]);
    // Mono copies the left output and leaves the second stage untouched.
    outR = stereo ? channel(inR, stages[1]) : outL;
  }
};

// FET reference, a feedback design: the detector hears the signal after the previous sample's gain
// reduction. The tables are indexed by the ratio setting, and index 4 also selects its own curve,
// voicing and release stretch.
struct RefFet
{
  static constexpr double kThreshold[5] = {-13.5, -18.0, -15.0, -12.0, -19.0};
  static constexpr double kRatio[5] = {12.0, 4.0, 8.0, 20.0, 16.0};
  static constexpr double kLoop[5] = {12.0, 4.0, 8.0, 20.0, 20.0};

  double fs = 0, gr = 0, env = 0, programme = 0, levelDb = -240, gi = 1, go = 1, drive = 1,
         makeupDb = 0, mix = 1, bypass = 0, delta = 0, giT = 1, goT = 1, driveT = 1, makeupDbT = 0,
         releaseMs = 250;
  CleanParams params;
  FetParams fet;
  RefStage stages[2];

  void Prepare(double rate)
  {
    fs = rate;
    for (RefStage& s : stages)
      s.Prepare(fs, 6500.0);
  }

  void Reset() // keeps releaseMs
  {
    gr = env = programme = makeupDb = bypass = delta = 0.0;
    levelDb = -240.0;
    gi = go = drive = mix = 1.0;
    for (RefStage& s : stages)
      s.Clear();
  }

  void Set(const CleanParams& p, const FetParams& f)
  {
    params = p;
    fet = f;
    fet.ratio = std::clamp(f.ratio, 0, 4);
    giT = Gain(p.inputGainDb);
    goT = Gain(p.outputGainDb);
    driveT = Gain(std::clamp(f.driveDb, -24.0, 24.0));
    makeupDbT = p.makeupDb;
  }

  // Gives the reduction wanted for a level that is already reduced, hence the factor ratio - 1. At
  // ratio 4 an input 16 dB over the threshold settles at 12 dB: the detector then sees 4 dB over,
  // and 3 * 4 is 12.
  static double Computer(double x, int i)
  {
    i = std::clamp(i, 0, 4);
    const double o = x - kThreshold[i];
    const double w = 6.0 / kRatio[i];
    // Quadratic knee of width w that meets both straight parts: at o = w/2 it yields w/2.
    const double y = o <= -w / 2 ? 0.0 : (o >= w / 2 ? o : (o + w / 2) * (o + w / 2) / (2 * w));
    // For index 4 the slope grows from 11 to 19, so kRatio[4] only sets the knee width.
    return i == 4 ? 8.0 * (y - 2.0 * std::log(1.0 + y / 2.0)) + 11.0 * y : (kRatio[i] - 1.0) * y;
  }

  void Process(double inL, double inR, bool stereo, double detL, double detR, bool link,
               bool follows, double& outL, double& outR)
  {
    const double c20 = Coeff(0.020, fs);
    gi = Toward(gi, giT, c20);
    go = Toward(go, goT, c20);
    drive = Toward(drive, driveT, c20);
    if (follows)
    {
      detL *= gi;
      detR *= gi;
    }
    const double level = link ? std::max(std::fabs(detL), std::fabs(detR)) : std::fabs(detL);
    // Instant rise, 3 ms fall. gr is still the previous sample's value, which closes the feedback
    // loop without solving for it.
    env = std::max(env * Coeff(0.003, fs), Gain(-gr) * drive * level);
    const double c = std::clamp(Computer(Db(std::max(env, 1e-12)), fet.ratio), 0.0, 120.0);
    const double p = std::clamp(gr / 12.0, 0.0, 1.0);
    programme = Toward(programme, p, Coeff(p > programme ? 0.250 : 0.800, fs));
    const double ta = fet.slowAttack ? 0.01 : std::clamp(fet.attackUs, 20.0, 800.0) * 1e-6;
    // The programme value lengthens the release up to 2.2 times, or 3.8 times for index 4. At 250
    // ms and 0.5 the other ratios get 400 ms.
    const double tr = std::clamp(fet.releaseMs, 50.0, 1100.0) * 0.001 *
                      (1.0 + (fet.ratio == 4 ? 2.8 : 1.2) * programme);
    releaseMs = tr * 1000.0;
    // Each dB of added reduction also lowers the wanted value, so c - gr shrinks by up to loop dB.
    // Dividing the attack step by loop makes up for that, and the limit of 0.95 / loop stops a
    // single step from crossing the balance point.
    const double loop = kLoop[fet.ratio];
    const double limit = 0.95 / loop;
    const double s = c > gr ? std::min((1.0 - std::exp(-1.0 / (ta * fs))) / loop, limit)
                            : std::min(1.0 - std::exp(-1.0 / (tr * fs)), limit);
    const double next = std::clamp(gr + s * (c - gr), 0.0, 60.0);
    // The held envelope was measured under the old reduction, so it is rescaled to the new one.
    // Going from 3 to 4 dB multiplies it by about 0.891.
    env *= Gain(gr - next);
    gr = next;
    // Reports the detector level before drive and gain reduction, not the envelope.
    levelDb = Db(std::max(level, 1e-12));
    makeupDb = Toward(makeupDb, makeupDbT, c20);
    const double c10 = Coeff(0.010, fs);
    mix = Toward(mix, std::clamp(params.mix, 0.0, 1.0), c10);
    bypass = Toward(bypass, params.bypass ? 1.0 : 0.0, c10);
    delta = Toward(delta, params.delta ? 1.0 : 0.0, c10);
    const double g = Gain(-gr);
    const double m = Gain(makeupDb);
    const Voicing& v = fet.ratio == 4 ? kFetAll : kFet;
    auto channel = [&](double in, RefStage& stage)
    {
      const double x = gi * in;
      // Drive is divided out again, so it changes the detector and the amount of saturation but
      // not the linear gain.
      const double sat = stage.Process(drive * x, g, m, gr, v) / drive;
      return ChannelOut(x, in, sat, g, mix, delta, go, bypass);
    };
    outL = channel(inL, stages[0]);
    outR = stereo ? channel(inR, stages[1]) : outL;
  }
};

// VCA reference, feed-forward: the curve reads the unreduced detector level, and a single one-pole
// smoother moves the reduction towards it.
struct RefVca
{
  static constexpr double kAttackMs[6] = {0.1, 0.3, 1.0, 3.0, 10.0, 30.0};
  static constexpr double kReleaseMs[4] = {100.0, 300.0, 600.0, 1200.0};

  double fs = 0, attackCoeff = 0, releaseCoeff = 0, gr = 0, envL = 0, envR = 0, programme = 0,
         levelDb = -240, gi = 1, go = 1, makeup = 1, mix = 1, delta = 0, bypass = 0, giT = 1,
         goT = 1, makeupT = 1, releaseMs = 300;
  CleanParams params;
  VcaParams vca;
  RefStage stages[2];

  void Prepare(double rate)
  {
    fs = rate;
    for (RefStage& s : stages)
      s.Prepare(fs, 6500.0);
  }

  void Reset()
  {
    gr = envL = envR = programme = delta = bypass = 0.0;
    levelDb = -240.0;
    gi = go = makeup = mix = 1.0;
    releaseMs = 300.0;
    for (RefStage& s : stages)
      s.Clear();
  }

  void Set(const CleanParams& p, const VcaParams& v)
  {
    params = p;
    vca = v;
    giT = Gain(p.inputGainDb);
    goT = Gain(p.outputGainDb);
    makeupT = Gain(p.makeupDb);
    // Both coefficients are fixed here from fs, so a later Prepare needs another Set. The clamps
    // cover the out-of-range indices the test passes on purpose.
    attackCoeff = Coeff(kAttackMs[std::clamp(v.attack, 0, 5)] * 0.001, fs);
    releaseCoeff = Coeff(kReleaseMs[std::clamp(v.release, 0, 3)] * 0.001, fs);
  }

  // The ratio setting also shifts the threshold and changes the knee width. At index 1 with
  // threshold -30 and level -10 the overshoot is 20 and the result 0.75 * 20 = 15 dB.
  static double Curve(double x, const VcaParams& p)
  {
    static constexpr double kR[3] = {2.0, 4.0, 10.0};
    static constexpr double kW[3] = {6.0, 4.0, 2.0};
    static constexpr double kOffset[3] = {-2.0, 0.0, 2.0};
    const int i = std::clamp(p.ratio, 0, 2);
    const double o = x - (std::clamp(p.thresholdDb, -60.0, 0.0) + kOffset[i]);
    const double w = kW[i];
    const double y = o <= -w / 2 ? 0.0 : (o >= w / 2 ? o : (o + w / 2) * (o + w / 2) / (2 * w));
    return std::clamp((1.0 - 1.0 / kR[i]) * y, 0.0, 60.0);
  }

  void Process(double inL, double inR, bool stereo, double detL, double detR, bool link,
               bool follows, double& outL, double& outR)
  {
    const double c20 = Coeff(0.020, fs);
    gi = Toward(gi, giT, c20);
    go = Toward(go, goT, c20);
    if (follows)
    {
      detL *= gi;
      detR *= gi;
    }
    const double decay = Coeff(0.012, fs);
    // Rises at once and decays with 12 ms. Without link the right envelope copies the left, so
    // detR has no effect.
    envL = std::max(envL * decay, std::fabs(detL));
    envR = link ? std::max(envR * decay, std::fabs(detR)) : envL;
    levelDb = Db(std::max(std::max(envL, envR), 1e-12));
    const double target = Curve(levelDb, vca);
    const double p = std::clamp(target * 0.125, 0.0, 1.0);
    programme = Toward(programme, p, Coeff(p > programme ? 0.450 : 0.800, fs));
    double release = releaseCoeff;
    releaseMs = kReleaseMs[std::clamp(vca.release, 0, 3)];
    // Auto release replaces the table time with 100 to 1200 ms, following the programme value just
    // updated.
    if (vca.autoRelease)
    {
      releaseMs = 100.0 + 1100.0 * programme;
      release = std::exp(-1.0 / (releaseMs * 0.001 * fs));
    }
    gr = Toward(gr, target, target > gr ? attackCoeff : release);
    // Ends the release tail at an exact zero.
    if (gr < 1e-10)
      gr = 0.0;
    makeup = Toward(makeup, makeupT, c20);
    const double c10 = Coeff(0.010, fs);
    mix = Toward(mix, std::clamp(params.mix, 0.0, 1.0), c10);
    delta = Toward(delta, params.delta ? 1.0 : 0.0, c10);
    bypass = Toward(bypass, params.bypass ? 1.0 : 0.0, c10);
    const double g = Gain(-gr);
    auto channel = [&](double in, RefStage& stage)
    {
      const double x = gi * in;
      return ChannelOut(x, in, stage.Process(x, g, makeup, gr, kVca), g, mix, delta, go, bypass);
    };
    outL = channel(inL, stages[0]);
    outR = stereo ? channel(inR, stages[1]) : outL;
  }
};

// Programme material: tones whose level jumps every 1500 frames between loud, medium, quiet and
// silent, the right channel and the separate detector pair each different.
struct Material
{
  std::vector<double> level;

  explicit Material(int frames)
  {
    // A fixed seed with wrapping 32-bit arithmetic repeats the same level sequence in every run.
    uint32_t seed = 12345;
    static constexpr double kLevels[6] = {0.95, 0.5, 0.2, 0.03, 0.0, 1.4};
    // The inclusive bound adds one spare segment: 60000 frames give 41 levels, so the right
    // detector's read 700 frames ahead stays inside the vector.
    for (int i = 0; i <= frames / 1500; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      level.push_back(kLevels[(seed >> 16) % 6]);
    }
  }

  double At(int n, double hz, double phase) const
  {
    // Time is counted at 48000 Hz whatever rate is tested, so at 96000 Hz the tones sound an
    // octave higher.
    const double t = n / 48000.0;
    return level[n / 1500] * (0.75 * std::sin(2 * kPi * hz * t + phase) +
                              0.25 * std::sin(2 * kPi * 3100.0 * t));
  }
};

// How a run is wired; follows tells whether the detector signal is multiplied by the input gain.
struct Routing
{
  const char* name;
  bool stereo;
  bool separateDetector;
  bool link;
  bool follows;
};

constexpr Routing kRoutings[] = {
  {"stereo, input as detector", true, false, true, true},
  {"mono", false, false, false, true},
  {"stereo, separate linked detector", true, true, true, false},
  {"stereo, separate unlinked detector", true, true, false, true},
};

// Block settings that walk through the switches and gains; block b of 64 frames.
CleanParams CommonSettings(int b)
{
  CleanParams p;
  // A phase lasts 40 blocks, or 2560 frames, so 60000 frames go through the eight phases almost
  // three times.
  const int phase = (b / 40) % 8;
  p.inputGainDb = phase == 2 ? 12.0 : (phase == 5 ? -9.0 : 0.0);
  p.outputGainDb = phase == 3 ? -6.0 : 0.0;
  p.makeupDb = phase == 1 ? 6.0 : (phase == 6 ? -12.0 : 0.0);
  p.mix = phase == 4 ? 0.4 : 1.0;
  p.delta = phase == 5;
  p.bypass = phase == 7;
  return p;
}

// Configure gives model and reference the same settings for a block. Both start fresh for every
// routing and kernel build, so no state leaks between runs.
template <class Model, class Ref, class Configure>
void CompareWithReference(double fs, const Configure& configure, const std::string& label)
{
  constexpr int kFrames = 60000;
  const Material material(kFrames);
  for (const bool portable : {false, true})
  for (const Routing& route : kRoutings)
  {
    // Both builds of the block kernels, each against the plain model.
    const kernels::ScopedKernels build(portable ? &kernels::PortableKernels() : nullptr);
    Model model;
    Ref ref;
    model.Prepare(fs);
    ref.Prepare(fs);
    const std::string where = label + ", " + route.name + (portable ? ", portable" : "");
    double worstOut = 0.0;
    double worstGr = 0.0;
    double worstRelease = 0.0;
    for (int n = 0; n < kFrames; ++n)
    {
      // Runs at frame 0 too, after Prepare, which the VCA reference needs for its coefficients.
      if (n % 64 == 0)
        configure(model, ref, n / 64);
      if (n == 41000) // a reset in the middle of loud material
      {
        model.Reset();
        ref.Reset();
      }
      const double inL = material.At(n, 220.0, 0.0);
      const double inR = 0.7 * material.At(n, 330.0, 1.0);
      const double detL = route.separateDetector ? 0.3 * material.At(n, 150.0, 2.0) : inL;
      const double detR = route.separateDetector ? material.At(n + 700, 97.0, 0.5) : inR;
      double aL, aR, bL, bR;
      ProcessFrame(model, inL, inR, route.stereo, detL, detR, route.link, route.follows, aL, aR);
      ref.Process(inL, inR, route.stereo, detL, detR, route.link, route.follows, bL, bR);
      worstOut = std::max({worstOut, std::fabs(aL - bL), std::fabs(aR - bR)});
      worstGr = std::max(worstGr, std::fabs(model.mGainReductionDb - ref.gr));
      // The opto pair holds its release in seconds and the others in milliseconds; both end up
      // compared in milliseconds.
      if constexpr (requires { ref.releaseSeconds; })
        worstRelease = std::max(worstRelease, std::fabs(model.mReleaseSeconds - ref.releaseSeconds) * 1000.0);
      else
        worstRelease = std::max(worstRelease, std::fabs(model.mReleaseMs - ref.releaseMs));
      // A failed ASSERT leaves this function at the first bad frame, before the worst values are
      // judged, and skips the remaining runs at this rate.
      ASSERT_NEAR(model.mLevelDb, ref.levelDb, 1e-7) << where << ", frame " << n;
      ASSERT_NEAR(model.InputGain(), ref.gi, 1e-12) << where << ", frame " << n;
    }
    EXPECT_LT(worstOut, 1e-9) << where;
    EXPECT_LT(worstGr, 1e-8) << where;
    EXPECT_LT(worstRelease, 1e-7) << where;
  }
}
} // namespace

TEST(Characters, OptoFollowsItsWrittenOutAlgorithm)
{
  for (const double fs : {48000.0, 96000.0})
    CompareWithReference<OptoModel, RefOpto>(
      fs,
      [](OptoModel& m, RefOpto& r, int b)
      {
        // Includes 0, which switches compression off, and 140, which must act like 100. Changing
        // every 25 blocks keeps it out of step with the common settings.
        static constexpr double kPeak[5] = {28.0, 100.0, 0.0, 60.0, 140.0};
        const double pr = kPeak[(b / 25) % 5];
        m.SetParameters(CommonSettings(b), pr);
        r.Set(CommonSettings(b), pr);
      },
      "OPTO at " + std::to_string(fs));
}

TEST(Characters, FetFollowsItsWrittenOutAlgorithm)
{
  for (const double fs : {48000.0, 96000.0})
    CompareWithReference<FetModel, RefFet>(
      fs,
      [](FetModel& m, RefFet& r, int b)
      {
        FetParams f;
        f.ratio = (b / 30) % 6; // 5 lands on ALL through the clamp
        // 30 dB is out of range and must act like 24; likewise 5 us below acts like 20 and 3000 ms
        // like 1100.
        f.driveDb = (b / 70) % 3 == 0 ? -8.0 : ((b / 70) % 3 == 1 ? 10.0 : 30.0);
        static constexpr double kAttack[4] = {400.0, 20.0, 800.0, 5.0};
        static constexpr double kRelease[4] = {250.0, 50.0, 1100.0, 3000.0};
        f.attackUs = kAttack[(b / 45) % 4];
        f.releaseMs = kRelease[(b / 55) % 4];
        f.slowAttack = (b / 90) % 4 == 3;
        m.SetParameters(CommonSettings(b), f);
        r.Set(CommonSettings(b), f);
      },
      "FET at " + std::to_string(fs));
}

TEST(Characters, VcaFollowsItsWrittenOutAlgorithm)
{
  for (const double fs : {48000.0, 96000.0})
    CompareWithReference<VcaModel, RefVca>(
      fs,
      [](VcaModel& m, RefVca& r, int b)
      {
        VcaParams v;
        // -75 lies below the range and must act like -60; attack 6 and release 4 land on the last
        // table entries.
        static constexpr double kThreshold[4] = {-7.0, -30.0, -60.0, -75.0};
        v.thresholdDb = kThreshold[(b / 35) % 4];
        v.ratio = (b / 30) % 4 - (b / 120) % 2; // -1..3: both ends clamp
        v.attack = (b / 20) % 7;
        v.release = (b / 50) % 5;
        v.autoRelease = (b / 100) % 3 == 1;
        m.SetParameters(CommonSettings(b), v);
        r.Set(CommonSettings(b), v);
      },
      "VCA at " + std::to_string(fs));
}

TEST(Characters, FetAttackFollowsTheRateOfTheLatestPrepare)
{
  // Settings handed over at one rate, then a sample-rate reset: the attack step is the new rate's.
  CleanParams common;
  FetParams fet;
  fet.attackUs = 20.0;
  fet.ratio = 0;
  FetModel model;
  RefFet ref;
  model.Prepare(48000.0);
  model.SetParameters(common, fet);
  // The settings are not sent again. With 20 us and ratio 0 the step is about 0.054 at 48000 Hz
  // but 0.034 at 96000 Hz, so a stale one shows within the first frames.
  model.Prepare(96000.0);
  ref.Prepare(96000.0);
  ref.Set(common, fet);
  double worst = 0.0;
  for (int n = 0; n < 400; ++n)
  {
    const double x = 0.9 * std::sin(2 * kPi * 440.0 * n / 96000.0);
    double aL, aR, bL, bR;
    ProcessFrame(model, x, x, true, x, x, true, true, aL, aR);
    ref.Process(x, x, true, x, x, true, true, bL, bR);
    worst = std::max(worst, std::fabs(model.mGainReductionDb - ref.gr));
  }
  EXPECT_LT(worst, 1e-8);
}

TEST(Characters, NotANumberThresholdTakesTheLowEndOfTheVcaCurve)
{
  VcaParams p;
  p.thresholdDb = std::numeric_limits<double>::quiet_NaN();
  VcaParams low = p;
  low.thresholdDb = -60.0;
  for (int ratio = 0; ratio < 3; ++ratio)
  {
    p.ratio = low.ratio = ratio;
    // NaN equals nothing, itself included, so a curve that let it through would fail here.
    EXPECT_EQ(VcaCurveGainReductionDb(-20.0, p), VcaCurveGainReductionDb(-20.0, low)) << ratio;
  }
  // The model keeps a finite gain reduction and output.
  VcaModel model;
  model.Prepare(48000.0);
  model.SetParameters(CleanParams{}, p);
  double l = 0.0, r = 0.0;
  // l and r keep only the last frame; the check relies on a NaN staying in recursive state once it
  // gets there.
  for (int n = 0; n < 480; ++n)
    ProcessFrame(model, 0.5, 0.5, true, 0.5, 0.5, true, true, l, r);
  EXPECT_TRUE(std::isfinite(model.mGainReductionDb) && std::isfinite(l) && std::isfinite(r));
}
