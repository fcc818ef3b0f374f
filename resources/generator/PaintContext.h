#pragma once

#include "PaintKit.h"
#include "TextPainter.h"

#include <cairo.h>

namespace talvern::artwork {

/// What every image painter receives: a cleared surface of the image's size, the text painter of
/// the worker thread and the language.
struct PaintContext
{
  cairo_t* cr = nullptr;
  int width = 0;
  int height = 0;
  const TextPainter* text = nullptr;
  bool french = false;

  const TextPainter& Text() const { return *text; }
};

/// Type scale of the artwork (pixels at 100 %). Nothing is drawn under kMinTextSize, so every
/// word stays readable at 75 %.
namespace type {
inline constexpr TextStyle kSmallCaps{EWeight::kSemiBold, kMinTextSize, palette::kGreyBlue, 0.8};
inline constexpr TextStyle kScale{EWeight::kMedium, kMinTextSize, palette::kGreyBlue, 0.0};
inline constexpr TextStyle kKnobLabel{EWeight::kSemiBold, 11.0, palette::kGreyBlue, 1.2};
inline constexpr TextStyle kPanelTitle{EWeight::kSemiBold, 12.0, palette::kGreyBlue, 1.4};
inline constexpr TextStyle kBody{EWeight::kRegular, 12.5, palette::kOffWhite, 0.0};
inline constexpr TextStyle kBodyDim{EWeight::kRegular, 11.5, palette::kGreyBlue, 0.0};
inline constexpr double kBodyLineHeight = 17.0;
} // namespace type

} // namespace talvern::artwork
