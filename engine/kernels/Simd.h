#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// The engine's one vector type, four doubles, and the few lane operations its kernels need,
// overloaded for a plain double as well: a kernel written once over a sample type T serves one
// frame (T = double) and four frames at once (T = simd::Vec). Built without AVX the compiler
// splits a Vec into two SSE2 halves; the block kernels' AVX2 build (BlockKernelsAvx2.cpp) keeps
// it in one register.
//
// Everything here has internal linkage: the kernel layer compiles these headers once per
// instruction set, and no copy built for one may stand in for another at link time.
namespace simd
{
using Vec = double __attribute__((vector_size(32)));
using Bits = std::uint64_t __attribute__((vector_size(32)));
using Mask = std::int64_t __attribute__((vector_size(32))); // a comparison of Vecs: all ones or 0
inline constexpr int kLanes = 4;

[[gnu::always_inline]] static inline Vec Load(const double* p)
{
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] static inline void Store(double* p, Vec v)
{
  std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] static inline Vec Broadcast(double x)
{
  return Vec{} + x;
}

// The raw bits of a sample and back.
[[gnu::always_inline]] static inline std::uint64_t BitsOf(double x)
{
  return std::bit_cast<std::uint64_t>(x);
}

[[gnu::always_inline]] static inline Bits BitsOf(Vec x)
{
  return reinterpret_cast<Bits>(x);
}

[[gnu::always_inline]] static inline double FromBits(std::uint64_t b)
{
  return std::bit_cast<double>(b);
}

[[gnu::always_inline]] static inline Vec FromBits(Bits b)
{
  return reinterpret_cast<Vec>(b);
}

// Unsigned lanes read as two's complement, and signed integers as doubles.
[[gnu::always_inline]] static inline std::int64_t Signed(std::uint64_t b)
{
  return static_cast<std::int64_t>(b);
}

[[gnu::always_inline]] static inline Mask Signed(Bits b)
{
  return reinterpret_cast<Mask>(b);
}

[[gnu::always_inline]] static inline double ToDouble(std::int64_t i)
{
  return static_cast<double>(i);
}

[[gnu::always_inline]] static inline Vec ToDouble(Mask i)
{
  return __builtin_convertvector(i, Vec);
}

[[gnu::always_inline]] static inline double Abs(double x)
{
  return std::fabs(x);
}

[[gnu::always_inline]] static inline Vec Abs(Vec x)
{
  return FromBits(BitsOf(x) & 0x7fffffffffffffffULL);
}

// Whether a comparison holds in every lane.
[[gnu::always_inline]] static inline bool AllOf(bool m)
{
  return m;
}

[[gnu::always_inline]] static inline bool AllOf(Mask m)
{
  return (m[0] & m[1] & m[2] & m[3]) != 0;
}

[[gnu::always_inline]] static inline bool AnyOf(Mask m)
{
  return (m[0] | m[1] | m[2] | m[3]) != 0;
}

// f on every lane.
template <class F>
[[gnu::always_inline]] static inline double Map(double x, F f)
{
  return f(x);
}

template <class F>
[[gnu::always_inline]] static inline Vec Map(Vec x, F f)
{
  return Vec{f(x[0]), f(x[1]), f(x[2]), f(x[3])};
}

// table[index] in every lane; index holds small non-negative integers.
[[gnu::always_inline]] static inline double Gather(const double* table, std::uint64_t index)
{
  return table[index];
}

[[gnu::always_inline]] static inline Vec Gather(const double* table, Bits index)
{
  return Vec{table[index[0]], table[index[1]], table[index[2]], table[index[3]]};
}

// The larger and the smaller, a taking precedence when they compare equal or b is NaN: the
// rule of maxpd and minpd, so a running extreme given second never turns NaN.
template <class T>
[[gnu::always_inline]] static inline T Max(T a, T b)
{
  return a > b ? a : b;
}

template <class T>
[[gnu::always_inline]] static inline T Min(T a, T b)
{
  return a < b ? a : b;
}

// The lanes' largest and smallest.
[[gnu::always_inline]] static inline double LargestLane(Vec v)
{
  return Max(Max(v[0], v[1]), Max(v[2], v[3]));
}

[[gnu::always_inline]] static inline double SmallestLane(Vec v)
{
  return Min(Min(v[0], v[1]), Min(v[2], v[3]));
}

// Four vectors as the rows of a 4 x 4 matrix, turned into its columns: v[k][c] becomes v[c][k].
[[gnu::always_inline]] static inline void Transpose(Vec (&v)[4])
{
  const Vec t0 = __builtin_shufflevector(v[0], v[1], 0, 4, 2, 6);
  const Vec t1 = __builtin_shufflevector(v[0], v[1], 1, 5, 3, 7);
  const Vec t2 = __builtin_shufflevector(v[2], v[3], 0, 4, 2, 6);
  const Vec t3 = __builtin_shufflevector(v[2], v[3], 1, 5, 3, 7);
  v[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  v[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  v[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  v[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Lanes (0 + 1) + (2 + 3).
[[gnu::always_inline]] static inline double LaneSum(Vec v)
{
  return (v[0] + v[1]) + (v[2] + v[3]);
}

// The lane sums of four vectors at once, {LaneSum(a), LaneSum(b), LaneSum(c), LaneSum(d)}.
[[gnu::always_inline]] static inline Vec LaneSums(Vec a, Vec b, Vec c, Vec d)
{
  const Vec ab = __builtin_shufflevector(a, b, 0, 4, 2, 6) + __builtin_shufflevector(a, b, 1, 5, 3, 7);
  const Vec cd = __builtin_shufflevector(c, d, 0, 4, 2, 6) + __builtin_shufflevector(c, d, 1, 5, 3, 7);
  return __builtin_shufflevector(ab, cd, 0, 1, 4, 5) + __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
}
} // namespace simd
