/*
 * Opaque colours, given as alpha, red, green and blue; being inline constants, they can be
 * included by several source files without clashing, and a change here reaches each control using
 * them.
 */
#pragma once

// The editor's palette, shared by the controls that draw in it.

#include "framework/graphics/IColor.h"

inline constexpr iplug::IColor kPaletteGold(255, 245, 166, 35);
inline constexpr iplug::IColor kPaletteOffWhite(255, 239, 245, 249);
inline constexpr iplug::IColor kPaletteGreyBlue(255, 153, 169, 181);
inline constexpr iplug::IColor kPaletteTeal(255, 79, 209, 197);
inline constexpr iplug::IColor kPaletteSlate(255, 53, 64, 76);
inline constexpr iplug::IColor kPaletteRed(255, 242, 72, 84);
inline constexpr iplug::IColor kPaletteAttackBlue(255, 113, 156, 255);
inline constexpr iplug::IColor kPaletteDark(255, 12, 17, 23);
