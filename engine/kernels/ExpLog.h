#pragma once

#include "engine/kernels/Simd.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

// e^x and ln x for the audio path, written once over the sample type: T = double for one value,
// T = simd::Vec for four. Table-driven range reduction and short polynomials, within 2 units in
// the last place of std::exp and std::log over the whole normal range; arguments outside it
// (non-finite, zero, negatives, subnormal inputs or results) take the standard functions, lane by
// lane, so every special case is theirs and every lane has the one-value result.
namespace simd
{
namespace explog
{
// 2^(j/32), j = 0..31, correctly rounded.
inline constexpr double kExp2Table[32] = {
  1.0, 1.0218971486541166, 1.0442737824274138, 1.0671404006768237,
  1.0905077326652577, 1.1143867425958924, 1.1387886347566916, 1.1637248587775775,
  1.189207115002721, 1.215247359980469, 1.241857812073484, 1.2690509571917332,
  1.2968395546510096, 1.3252366431597413, 1.3542555469368927, 1.383909881963832,
  1.4142135623730951, 1.4451808069770467, 1.4768261459394993, 1.5091644275934228,
  1.5422108254079407, 1.5759808451078865, 1.6104903319492543, 1.645755478153965,
  1.681792830507429, 1.718619298122478, 1.7562521603732995, 1.7947090750031072,
  1.8340080864093424, 1.8741676341103, 1.9152065613971474, 1.9571441241754002,
};

// The mantissa's 128 intervals: centre c_j = 1 + (j + 0.5) / 128, but 1 and 2 at the two ends so
// that arguments near 1 cancel nothing; from interval 53 on (c >= sqrt 2) the exponent counts one
// more and ln c less ln 2 is kept.
inline constexpr int kIntervals = 128;
inline constexpr int kFirstAboveRootTwo = 53;

constexpr std::array<double, kIntervals> Centres()
{
  std::array<double, kIntervals> c{};
  for (int j = 0; j < kIntervals; ++j)
    c[j] = j == 0 ? 1.0 : (j == kIntervals - 1 ? 2.0 : 1.0 + (j + 0.5) / kIntervals);
  return c;
}

constexpr std::array<double, kIntervals> Inverses()
{
  std::array<double, kIntervals> inv{};
  for (int j = 0; j < kIntervals; ++j)
    inv[j] = 1.0 / Centres()[j];
  return inv;
}

inline constexpr std::array<double, kIntervals> kCentre = Centres();
inline constexpr std::array<double, kIntervals> kInverse = Inverses();
inline constexpr double kLogCentre[kIntervals] = {
  0.0, 0.011650617219975274, 0.019342962843130935, 0.026976587698202076, 0.034552381506659735,
  0.04207121392068706, 0.04953393512227663, 0.056941376400138424, 0.06429435070539725,
  0.07159365318700882, 0.07884006170777602, 0.08603433734180316, 0.0931772248541833,
  0.10026945316367515, 0.10731173578908805, 0.11430477128005863, 0.12124924363286968,
  0.12814582269193003, 0.13499516453750482, 0.14179791186025734, 0.14855469432313714,
  0.15526612891112396, 0.16193282026931324, 0.16855536102980667, 0.17513433212784915,
  0.18167030310763468, 0.188163832418183, 0.19461546769967167, 0.20102574606059073,
  0.2073951943460706, 0.21372432939771813, 0.2200136583052821, 0.22626367865045338,
  0.23247487874309405, 0.238647737850175, 0.24478272641769092, 0.25088030628580943,
  0.2569409308975004, 0.26296504550088134, 0.26895308734550394, 0.2749054858727992,
  0.2808226629008878, 0.2867050328039543, 0.29255300268637746, 0.2983669725517973,
  0.3041473354672967, 0.3098944777228647, 0.31560877898630335, 0.3212906124537343,
  0.32694034499585334, 0.3325583373000766, 0.3381449440087164, 0.34370051385331846,
  -0.343921790774657, -0.3384272714570163, -0.33296277698493754, -0.3275279809989806,
  -0.32212256243207266, -0.31674620539569226, -0.31139859906909695, -0.30607943759149703,
  -0.30078841995708144, -0.2955252499128068, -0.2902896358588618, -0.28508129075172356,
  -0.27989993200972596, -0.27474528142106147, -0.269617065054142, -0.26451501317024656,
  -0.2594388601383859, -0.2543883443523174, -0.24936320814964433, -0.2443631977329386,
  -0.23938806309282482, -0.23443755793296864, -0.2295114395969128, -0.22460946899670603,
  -0.21973141054327316, -0.21487703207847503, -0.21004610480880948, -0.20523840324070633,
  -0.20045370511737004, -0.19569179135712636, -0.1909524459932298, -0.18623545611509096,
  -0.18154061181088324, -0.1768677061114908, -0.17221653493576, -0.16758689703701793,
  -0.1629785939508237, -0.15839142994391764, -0.15382521196433643, -0.1492797495926618,
  -0.14475485499437216, -0.14025034287326757, -0.13576603042593896, -0.1313017372972535,
  -0.12685728553682943, -0.12243249955647377, -0.11802720608855737, -0.11364123414530308,
  -0.10927441497896263, -0.10492658204285926, -0.10059757095327371, -0.09628721945215148,
  -0.09199536737061047, -0.08772185659322843, -0.08346653102309004, -0.07922923654757481,
  -0.07500982100486657, -0.07080813415116657, -0.06662402762859256, -0.06245735493374661,
  -0.058307971386935095, -0.054175734102024586, -0.050060501956918, -0.045962135564635756,
  -0.04188049724498721, -0.03781545099681768, -0.033766862470817484, -0.029734598942879057,
  -0.02571852928798912, -0.021718523954642986, -0.01773445493976858, -0.013766195764147959,
  -0.009813621448324622, -0.005876608488985042, 0.0,
};

// ln 2 / 32 split so that k * kLn2By32Hi is exact for |k| < 2^16.
inline constexpr double kInvLn2Times32 = 46.16624130844683;
inline constexpr double kLn2By32Hi = 0.021660849392446835;
inline constexpr double kLn2By32Lo = 5.145609244655338e-14;
// ln 2 split so that e * kLn2Hi is exact for every binary exponent e.
inline constexpr double kLn2Hi = 0.6931471805598903;
inline constexpr double kLn2Lo = 5.497923018708371e-14;
// Adding this rounds a double of magnitude below 2^51 to an integer held in the low mantissa bits.
inline constexpr double kRoundShift = 6755399441055744.0; // 1.5 * 2^52
inline constexpr double kSmallestNormal = 2.2250738585072014e-308;
inline constexpr double kLargest = 1.7976931348623157e308;
} // namespace explog

// e^x. |x| >= 708 and NaN take std::exp.
template <class T>
[[gnu::always_inline]] static inline T Exp(T x)
{
  using namespace explog;
  if (!AllOf(Abs(x) < 708.0)) [[unlikely]]
  {
    if constexpr (std::is_same_v<T, double>)
      return std::exp(x);
    else
      return Map(x, [](double v) { return Exp(v); });
  }
  const T shifted = x * kInvLn2Times32 + kRoundShift;
  const T k = shifted - kRoundShift;
  const auto n = BitsOf(shifted) - BitsOf(kRoundShift); // the integer k, two's complement
  const T r = (x - k * kLn2By32Hi) - k * kLn2By32Lo;     // |r| <= ln 2 / 64
  // e^r - 1 to degree 6: the first omitted term is below 4e-18.
  const T r2 = r * r;
  const T q = (r + r2 * 0.5) +
              (r2 * r) * ((1.0 / 6.0 + r * (1.0 / 24.0)) + r2 * (1.0 / 120.0 + r * (1.0 / 720.0)));
  // 2^(k / 32) = table[k mod 32] * 2^floor(k / 32), the power added into the exponent field.
  const T scale = FromBits(BitsOf(Gather(kExp2Table, n & 31)) + ((n >> 5) << 52));
  return scale + scale * q;
}

// ln x. Zero, negatives, subnormals, infinity and NaN take std::log.
template <class T>
[[gnu::always_inline]] static inline T Log(T x)
{
  using namespace explog;
  if (!(AllOf(x >= kSmallestNormal) && AllOf(x <= kLargest))) [[unlikely]]
  {
    if constexpr (std::is_same_v<T, double>)
      return std::log(x);
    else
      return Map(x, [](double v) { return Log(v); });
  }
  const auto bits = BitsOf(x);
  const auto j = (bits >> 45) & (kIntervals - 1);
  // Mantissa in [1, 2) less its interval centre: exact, both lie within a factor of two.
  const T mantissa = FromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
  const T t = (mantissa - Gather(kCentre.data(), j)) * Gather(kInverse.data(), j); // |t| < 1 / 128
  // ln(1 + t) to degree 8: the first omitted term is below 2e-17 t.
  const T t2 = t * t;
  const T t4 = t2 * t2;
  const T poly = t2 * ((-0.5 + t * (1.0 / 3.0)) + t2 * (-0.25 + t * 0.2)) +
                 t4 * t2 * ((-1.0 / 6.0 + t * (1.0 / 7.0)) + t2 * -0.125);
  // The binary exponent, one more from interval 53 on: j + 75 carries into bit 7 there.
  const auto exponent = (bits >> 52) - 1023 + ((j + (kIntervals - kFirstAboveRootTwo)) >> 7);
  const T e = ToDouble(Signed(exponent));
  return (e * kLn2Hi + Gather(kLogCentre, j)) + (t + (poly + e * kLn2Lo));
}
} // namespace simd
