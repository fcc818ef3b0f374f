/*
 * Computes exponentials, logarithms and decibel conversions on four doubles at once. Exp4 and Log4
 * each split the argument into a power of two, a table entry and a small remainder, and apply a
 * short series to the remainder. The decibel functions only scale around them, and Load4 and
 * Store4 move groups between arrays and vectors.
 */
#pragma once

#include "engine/DspMath.h"
#include "engine/FastMath.h"

#include <cstdint>

// Four lanes of dsp::Exp and dsp::Log at once, bit for bit the one-lane functions: the same
// expressions on vectors, which the compiler evaluates (and fuses into multiply-adds, where the
// build allows) exactly as it does the one-lane ones. A group with any lane outside the fast range
// takes the one-lane functions throughout. For passes over many frames whose exponentials and
// logarithms do not wait on each other.
namespace dsp
{
using Double4 = double __attribute__((vector_size(32)));
using Int64x4 = int64_t __attribute__((vector_size(32)));
using UInt64x4 = uint64_t __attribute__((vector_size(32)));

namespace fastmath
{
[[gnu::always_inline]] inline bool AllLanes(Int64x4 mask)
{
  // A vector comparison gives -1 (all bits set) in a true lane and 0 in a false one, so the AND is
  // non-zero only if all four hold.
  return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
}

[[gnu::always_inline]] inline Double4 Abs4(Double4 x)
{
  return reinterpret_cast<Double4>(reinterpret_cast<UInt64x4>(x) & 0x7fffffffffffffffULL);
}
} // namespace fastmath

[[gnu::always_inline]] inline Double4 Exp4(Double4 x)
{
  using namespace fastmath;
  // NaN fails this comparison too. Below 708 the exponent built further down stays within the
  // normal range.
  if (!AllLanes(Abs4(x) < 708.0))
    return Double4{Exp(x[0]), Exp(x[1]), Exp(x[2]), Exp(x[3])};
  // Adding the large constant rounds x * 32 / ln 2 to a whole number in the low mantissa bits; k
  // is that number as a double, n as an integer.
  const Double4 shifted = x * kInvLn2Times32 + kRoundShift;
  const Double4 k = shifted - kRoundShift;
  const Int64x4 n = reinterpret_cast<Int64x4>(shifted) -
                    std::bit_cast<int64_t>(kRoundShift);
  // Subtracting ln 2 / 32 in two parts keeps the low bits that a single product would lose.
  const Double4 r = (x - k * kLn2By32Hi) - k * kLn2By32Lo;
  const Double4 r2 = r * r;
  // This is the series of exp(r) - 1 up to r^6 / 720; the missing 1 comes in with the final sum.
  const Double4 q = (r + r2 * 0.5) +
                    (r2 * r) * ((1.0 / 6.0 + r * (1.0 / 24.0)) +
                                r2 * (1.0 / 120.0 + r * (1.0 / 720.0)));
  const Double4 table{kExp2Table[n[0] & 31], kExp2Table[n[1] & 31], kExp2Table[n[2] & 31],
                      kExp2Table[n[3] & 31]};
  // The low five bits of n pick the table entry and the rest goes into the exponent field. For n =
  // 70 that is entry 6 and 2^2; for n = -1 it is entry 31 and 2^-1, as the shift rounds down.
  const UInt64x4 scaleBits =
    reinterpret_cast<UInt64x4>(table) + (reinterpret_cast<UInt64x4>(n >> 5) << 52);
  const Double4 scale = reinterpret_cast<Double4>(scaleBits);
  return scale + scale * q;
}

[[gnu::always_inline]] inline Double4 Log4(Double4 x)
{
  using namespace fastmath;
  constexpr double kSmallestNormal = 2.2250738585072014e-308;
  constexpr double kLargest = 1.7976931348623157e308;
  // Zero, negative, subnormal, infinite and NaN lanes fail here, so the sign bit is known to be
  // clear below.
  if (!AllLanes((x >= kSmallestNormal) & (x <= kLargest)))
    return Double4{Log(x[0]), Log(x[1]), Log(x[2]), Log(x[3])};
  const UInt64x4 bits = reinterpret_cast<UInt64x4>(x);
  const Int64x4 exponent = reinterpret_cast<Int64x4>(bits >> 52) - 1023;
  // The top seven mantissa bits choose one of 128 entries: 6 = 1.5 * 2^2 gives exponent 2 and
  // entry 64.
  const Int64x4 j = reinterpret_cast<Int64x4>((bits >> 45) & 127);
  const LogTableEntry* e0 = &kLogTable[j[0]];
  const LogTableEntry* e1 = &kLogTable[j[1]];
  const LogTableEntry* e2 = &kLogTable[j[2]];
  const LogTableEntry* e3 = &kLogTable[j[3]];
  const Double4 centre{e0->centre, e1->centre, e2->centre, e3->centre};
  const Double4 inverse{e0->inverse, e1->inverse, e2->inverse, e3->inverse};
  const Double4 logCentre{e0->logCentre, e1->logCentre, e2->logCentre, e3->logCentre};
  const Int64x4 shift{e0->exponentShift, e1->exponentShift, e2->exponentShift, e3->exponentShift};
  const Double4 mantissa = reinterpret_cast<Double4>((bits & 0x000fffffffffffffULL) |
                                                     0x3ff0000000000000ULL);
  const Double4 t = (mantissa - centre) * inverse;
  const Double4 t2 = t * t;
  const Double4 t4 = t2 * t2;
  // With the t added below, this is the series of log(1 + t) up to t^8 / 8.
  const Double4 poly = t2 * ((-0.5 + t * (1.0 / 3.0)) + t2 * (-0.25 + t * 0.2)) +
                       t4 * t2 * ((-1.0 / 6.0 + t * (1.0 / 7.0)) + t2 * -0.125);
  const Double4 e = __builtin_convertvector(exponent + shift, Double4);
  // The small terms are summed first, so less of them is lost to rounding against the large ones.
  return (e * kLn2Hi + logCentre) + (t + (poly + e * kLn2Lo));
}

[[gnu::always_inline]] inline Double4 DbToGain4(Double4 db)
{
  return Exp4(db * kDbToLn);
}

[[gnu::always_inline]] inline Double4 GainToDb4(Double4 gain)
{
  return Log4(gain) * kLnToDb;
}

[[gnu::always_inline]] inline Double4 Load4(const double* p)
{
  return Double4{p[0], p[1], p[2], p[3]};
}

[[gnu::always_inline]] inline void Store4(double* p, Double4 v)
{
  p[0] = v[0];
  p[1] = v[1];
  p[2] = v[2];
  p[3] = v[3];
}
} // namespace dsp
