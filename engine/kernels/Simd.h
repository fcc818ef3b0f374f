#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The engine's one vector type, four doubles, and the few lane operations its kernels need,
// overloaded for a plain double as well: a kernel written once over a sample type T serves one
// frame (T = double) and four frames at once (T = simd::Vec). The AVX2 build (KernelsAvx2.cpp)
// keeps a Vec in one 32-byte register. Built without AVX, GCC keeps a 32-byte vector in memory,
// a store and a reload for every operation; there a Vec is two 16-byte halves instead, which stay
// in SSE2 registers. Both spellings have one interface: the arithmetic, bitwise and comparison
// operators, v[k] for a lane, Vec{a, b, c, d}, and the functions below (Select in place of the
// vector ?:, which a struct cannot take).
//
// Everything here has internal linkage (but the class Halves, which only builds without AVX):
// the kernel layer compiles these headers once per instruction set, and no copy built for one
// may stand in for another at link time.
namespace simd
{
inline constexpr int kLanes = 4;

#ifdef __AVX__
using Vec = double __attribute__((vector_size(32)));
using Bits = std::uint64_t __attribute__((vector_size(32)));
using Mask = std::int64_t __attribute__((vector_size(32))); // a comparison of Vecs: all ones or 0
#else
// Four lanes as two 16-byte vectors, lanes 0 and 1 low.
template <class Half>
struct Halves
{
  using Lane = std::remove_cvref_t<decltype(Half{}[0])>;
  Half lo;
  Half hi;
  Halves() = default;
  constexpr Halves(Half l, Half h) : lo(l), hi(h) {}
  constexpr Halves(Lane a, Lane b, Lane c, Lane d) : lo{a, b}, hi{c, d} {}
  constexpr Lane operator[](int k) const { return k < 2 ? lo[k] : hi[k - 2]; }
};

using Vec = Halves<double __attribute__((vector_size(16)))>;
using Bits = Halves<std::uint64_t __attribute__((vector_size(16)))>;
using Mask = Halves<std::int64_t __attribute__((vector_size(16)))>; // a comparison of Vecs: all ones or 0

// Half by half; a plain number meets every lane, as it does a vector.
#define TQ_HALVES_OPERATOR(op)                                                                        \
  template <class H>                                                                                  \
  [[gnu::always_inline]] static inline auto operator op(Halves<H> a, Halves<H> b)                     \
  {                                                                                                   \
    return Halves{a.lo op b.lo, a.hi op b.hi};                                                        \
  }                                                                                                   \
  template <class H, class S>                                                                         \
    requires std::is_arithmetic_v<S>                                                                  \
  [[gnu::always_inline]] static inline auto operator op(Halves<H> a, S s)                             \
  {                                                                                                   \
    const auto b = static_cast<typename Halves<H>::Lane>(s);                                          \
    return Halves{a.lo op b, a.hi op b};                                                              \
  }                                                                                                   \
  template <class H, class S>                                                                         \
    requires std::is_arithmetic_v<S>                                                                  \
  [[gnu::always_inline]] static inline auto operator op(S s, Halves<H> b)                             \
  {                                                                                                   \
    const auto a = static_cast<typename Halves<H>::Lane>(s);                                          \
    return Halves{a op b.lo, a op b.hi};                                                              \
  }
TQ_HALVES_OPERATOR(+)
TQ_HALVES_OPERATOR(-)
TQ_HALVES_OPERATOR(*)
TQ_HALVES_OPERATOR(/)
TQ_HALVES_OPERATOR(&)
TQ_HALVES_OPERATOR(|)
TQ_HALVES_OPERATOR(<<)
TQ_HALVES_OPERATOR(>>)
TQ_HALVES_OPERATOR(<)
TQ_HALVES_OPERATOR(<=)
TQ_HALVES_OPERATOR(>)
TQ_HALVES_OPERATOR(>=)
TQ_HALVES_OPERATOR(==)
TQ_HALVES_OPERATOR(!=)
#undef TQ_HALVES_OPERATOR

template <class H, class B>
[[gnu::always_inline]] static inline Halves<H>& operator+=(Halves<H>& a, B b)
{
  return a = a + b;
}
#endif

// Four doubles from p on, and back; p need not be aligned. A Vec of two halves is loaded and
// stored half by half, which keeps it out of memory.
template <class V>
[[gnu::always_inline]] static inline V Unaligned(const double* p)
{
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] static inline Vec Load(const double* p)
{
#ifdef __AVX__
  return Unaligned<Vec>(p);
#else
  return {Unaligned<decltype(Vec::lo)>(p), Unaligned<decltype(Vec::hi)>(p + 2)};
#endif
}

[[gnu::always_inline]] static inline void Store(double* p, Vec v)
{
#ifdef __AVX__
  std::memcpy(p, &v, sizeof v);
#else
  std::memcpy(p, &v.lo, sizeof v.lo);
  std::memcpy(p + 2, &v.hi, sizeof v.hi);
#endif
}

[[gnu::always_inline]] static inline Vec Broadcast(double x)
{
  return Vec{} + x;
}

// a where m holds, else b: in place of ?:, lane by lane for a Vec.
[[gnu::always_inline]] static inline double Select(bool m, double a, double b)
{
  return m ? a : b;
}

[[gnu::always_inline]] static inline Vec Select(Mask m, Vec a, Vec b)
{
#ifdef __AVX__
  return m ? a : b;
#else
  return {m.lo ? a.lo : b.lo, m.hi ? a.hi : b.hi};
#endif
}

// x with its rounding kept apart from the arithmetic around it: no product fused into a sum
// across it.
[[gnu::always_inline]] static inline Vec Unfused(Vec x)
{
#ifdef __AVX__
  return __builtin_assoc_barrier(x);
#else
  return {__builtin_assoc_barrier(x.lo), __builtin_assoc_barrier(x.hi)};
#endif
}

// The same lanes' bits as another of the three types.
template <class To, class From>
[[gnu::always_inline]] static inline To Reinterpret(From x)
{
#ifdef __AVX__
  return reinterpret_cast<To>(x);
#else
  return {reinterpret_cast<decltype(To::lo)>(x.lo), reinterpret_cast<decltype(To::hi)>(x.hi)};
#endif
}

// The raw bits of a sample and back.
[[gnu::always_inline]] static inline std::uint64_t BitsOf(double x)
{
  return std::bit_cast<std::uint64_t>(x);
}

[[gnu::always_inline]] static inline Bits BitsOf(Vec x)
{
  return Reinterpret<Bits>(x);
}

[[gnu::always_inline]] static inline double FromBits(std::uint64_t b)
{
  return std::bit_cast<double>(b);
}

[[gnu::always_inline]] static inline Vec FromBits(Bits b)
{
  return Reinterpret<Vec>(b);
}

// Unsigned lanes read as two's complement, and signed integers as doubles.
[[gnu::always_inline]] static inline std::int64_t Signed(std::uint64_t b)
{
  return static_cast<std::int64_t>(b);
}

[[gnu::always_inline]] static inline Mask Signed(Bits b)
{
  return Reinterpret<Mask>(b);
}

[[gnu::always_inline]] static inline double ToDouble(std::int64_t i)
{
  return static_cast<double>(i);
}

[[gnu::always_inline]] static inline Vec ToDouble(Mask i)
{
#ifdef __AVX__
  return __builtin_convertvector(i, Vec);
#else
  return {__builtin_convertvector(i.lo, decltype(Vec::lo)), __builtin_convertvector(i.hi, decltype(Vec::hi))};
#endif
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
  return Select(a > b, a, b);
}

template <class T>
[[gnu::always_inline]] static inline T Min(T a, T b)
{
  return Select(a < b, a, b);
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

// Lanes (0 + 1) + (2 + 3).
[[gnu::always_inline]] static inline double LaneSum(Vec v)
{
  return (v[0] + v[1]) + (v[2] + v[3]);
}

#ifdef __AVX__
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

// The lane sums of four vectors at once, {LaneSum(a), LaneSum(b), LaneSum(c), LaneSum(d)}.
[[gnu::always_inline]] static inline Vec LaneSums(Vec a, Vec b, Vec c, Vec d)
{
  const Vec ab = __builtin_shufflevector(a, b, 0, 4, 2, 6) + __builtin_shufflevector(a, b, 1, 5, 3, 7);
  const Vec cd = __builtin_shufflevector(c, d, 0, 4, 2, 6) + __builtin_shufflevector(c, d, 1, 5, 3, 7);
  return __builtin_shufflevector(ab, cd, 0, 1, 4, 5) + __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
}
#else
// The first lanes of two halves, and the second lanes.
template <class H>
[[gnu::always_inline]] static inline H FirstLanes(H a, H b)
{
  return __builtin_shufflevector(a, b, 0, 2);
}

template <class H>
[[gnu::always_inline]] static inline H SecondLanes(H a, H b)
{
  return __builtin_shufflevector(a, b, 1, 3);
}

// Four vectors as the rows of a 4 x 4 matrix, turned into its columns: v[k][c] becomes v[c][k].
[[gnu::always_inline]] static inline void Transpose(Vec (&v)[4])
{
  const Vec r[4] = {v[0], v[1], v[2], v[3]};
  v[0] = {FirstLanes(r[0].lo, r[1].lo), FirstLanes(r[2].lo, r[3].lo)};
  v[1] = {SecondLanes(r[0].lo, r[1].lo), SecondLanes(r[2].lo, r[3].lo)};
  v[2] = {FirstLanes(r[0].hi, r[1].hi), FirstLanes(r[2].hi, r[3].hi)};
  v[3] = {SecondLanes(r[0].hi, r[1].hi), SecondLanes(r[2].hi, r[3].hi)};
}

// The lane sums of four vectors at once, {LaneSum(a), LaneSum(b), LaneSum(c), LaneSum(d)}.
[[gnu::always_inline]] static inline Vec LaneSums(Vec a, Vec b, Vec c, Vec d)
{
  const auto pairSums = [](Vec x, Vec y) { // {x0 + x1, y0 + y1} and {x2 + x3, y2 + y3}
    return Vec{FirstLanes(x.lo, y.lo) + SecondLanes(x.lo, y.lo), FirstLanes(x.hi, y.hi) + SecondLanes(x.hi, y.hi)};
  };
  const Vec ab = pairSums(a, b);
  const Vec cd = pairSums(c, d);
  return {ab.lo + ab.hi, cd.lo + cd.hi};
}
#endif
} // namespace simd
