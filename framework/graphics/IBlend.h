#pragma once

namespace iplug
{

/** How a drawing operation combines with what is already drawn: source-over at a weight (opacity). */
struct IBlend
{
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr explicit IBlend(float weight) : mWeight(weight) {}
};

/** The opacity that a blend pointer stands for (no blend: opaque as drawn). */
inline float BlendWeight(const IBlend* blend) { return blend ? blend->mWeight : 1.f; }

} // namespace iplug
