#pragma once

#include <cairo.h>

namespace talvern::artwork {

/// An 8-bit colour with alpha, as the editor's palette states it.
struct Rgba
{
  int r = 0, g = 0, b = 0, a = 255;
  Rgba WithAlpha(int alpha) const { return {r, g, b, alpha}; }
};

/// A rectangle (left, top, right, bottom) in image pixels.
struct Box
{
  double l = 0, t = 0, r = 0, b = 0;
  double W() const { return r - l; }
  double H() const { return b - t; }
  double MidX() const { return (l + r) * 0.5; }
  double MidY() const { return (t + b) * 0.5; }
  Box Inset(double d) const { return {l + d, t + d, r - d, b - d}; }
  Box Inset(double dx, double dy) const { return {l + dx, t + dy, r - dx, b - dy}; }
  Box Offset(double dx, double dy) const { return {l + dx, t + dy, r + dx, b + dy}; }
};

namespace palette {
inline constexpr Rgba kDark{12, 17, 23};
inline constexpr Rgba kPanelTop{22, 30, 40};
inline constexpr Rgba kPanelBottom{18, 25, 33};
inline constexpr Rgba kWell{9, 13, 18};
// The raised body of the header controls, buttons and tabs, top to bottom.
inline constexpr Rgba kButtonTop{30, 39, 50};
inline constexpr Rgba kButtonBottom{20, 27, 35};
inline constexpr Rgba kSlate{53, 64, 76};
inline constexpr Rgba kSlateSoft{38, 47, 57};
inline constexpr Rgba kGreyBlue{153, 169, 181};
// The dimmer grey of secondary small text, still 4.5:1 against every surface it sits on.
inline constexpr Rgba kGreyBlueDim{128, 143, 155};
inline constexpr Rgba kOffWhite{239, 245, 249};
inline constexpr Rgba kGold{245, 166, 35};
inline constexpr Rgba kAttackBlue{113, 156, 255};
inline constexpr Rgba kTeal{79, 209, 197};
inline constexpr Rgba kRed{242, 72, 84};
inline constexpr Rgba kZoneGreen{72, 150, 104};
inline constexpr Rgba kZoneAmber{196, 138, 52};
inline constexpr Rgba kZoneRed{180, 70, 70};
} // namespace palette

void SetColour(cairo_t* cr, const Rgba& c);
void PathRoundRect(cairo_t* cr, const Box& box, double radius);
void FillRoundRect(cairo_t* cr, const Box& box, double radius, const Rgba& c);
/// Strokes a rounded rectangle with a 1 px line sitting on pixel centres when the box is on
/// whole pixels, so borders stay crisp.
void StrokeRoundRect(cairo_t* cr, const Box& box, double radius, const Rgba& c, double width = 1.0);
/// A lifted surface: faint top-to-bottom gradient, slate border.
void PaintPanel(cairo_t* cr, const Box& box, double radius, bool withBorder = true);
/// A raised control body (switches, menu buttons): a faint gradient in the button colours, tinted
/// by the accent and framed in it when lit, with a two-pixel shadow under it.
void PaintRaisedBody(cairo_t* cr, const Box& body, double radius, bool lit = false,
                     const Rgba& accent = palette::kGold);
/// A recessed box for read-outs and selectors.
void PaintInset(cairo_t* cr, const Box& box, double radius, const Rgba& border = palette::kSlate);
void HLine(cairo_t* cr, double x0, double x1, double y, const Rgba& c, double width = 1.0);
void VLine(cairo_t* cr, double x, double y0, double y1, const Rgba& c, double width = 1.0);
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& c, double width);
void FillCircle(cairo_t* cr, double cx, double cy, double radius, const Rgba& c);
void StrokeCircle(cairo_t* cr, double cx, double cy, double radius, const Rgba& c, double width);
/// A small downward chevron or right-pointing arrow for menus and tabs.
void Chevron(cairo_t* cr, double cx, double cy, double size, double angleDeg, const Rgba& c, double width);

} // namespace talvern::artwork
