/*
 * Wraps cairo in the shapes the artwork is built from: rounded boxes, panels, raised and recessed
 * bodies, lines, circles and chevrons. The surface painters layer a fill, then a border, then a
 * faint highlight, so the order of calls decides what stays visible. Fills and strokes consume the
 * current path, so the drawing helpers expect an empty path on entry; leftover segments would be
 * painted too. Colour, line width and cap stay changed afterwards, except in Chevron.
 */
#include "PaintKit.h"

#include <cmath>
#include <numbers>

namespace talvern::artwork {

void SetColour(cairo_t* cr, const Rgba& c)
{
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void PathRoundRect(cairo_t* cr, const Box& box, double radius)
{
  // Limits the radius to half the shorter side so opposite corners cannot overlap: a 10 by 4 box
  // with radius 5 gets 2.
  const double r = std::fmin(radius, std::fmin(box.W(), box.H()) * 0.5);
  constexpr double kPi = std::numbers::pi;
  // Without a new sub-path the first arc would be joined by a line to any current point. The arcs
  // then run clockwise, and cairo adds the straight edges between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, box.r - r, box.t + r, r, -kPi / 2, 0);
  cairo_arc(cr, box.r - r, box.b - r, r, 0, kPi / 2);
  cairo_arc(cr, box.l + r, box.b - r, r, kPi / 2, kPi);
  cairo_arc(cr, box.l + r, box.t + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void FillRoundRect(cairo_t* cr, const Box& box, double radius, const Rgba& c)
{
  PathRoundRect(cr, box, radius);
  SetColour(cr, c);
  cairo_fill(cr);
}

void StrokeRoundRect(cairo_t* cr, const Box& box, double radius, const Rgba& c, double width)
{
  // Insetting by half the width keeps the whole stroke inside the box: a left edge at 10 with
  // width 1 is stroked at 10.5 and covers 10 to 11.
  const double h = width * 0.5;
  PathRoundRect(cr, {box.l + h, box.t + h, box.r - h, box.b - h}, radius);
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void PaintPanel(cairo_t* cr, const Box& box, double radius, bool withBorder)
{
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, box.t, 0, box.b);
  const auto& top = palette::kPanelTop;
  const auto& bottom = palette::kPanelBottom;
  cairo_pattern_add_color_stop_rgb(grad, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(grad, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
  PathRoundRect(cr, box, radius);
  cairo_set_source(cr, grad);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this releases only the local one.
  cairo_pattern_destroy(grad);
  if (withBorder)
  {
    StrokeRoundRect(cr, box, radius, palette::kSlate);
    // A hairline of light along the top edge lifts the surface off the ground.
    HLine(cr, box.l + radius, box.r - radius, box.t + 1.5, Rgba{255, 255, 255, 10});
  }
}

void PaintRaisedBody(cairo_t* cr, const Box& body, double radius, bool lit, const Rgba& accent)
{
  using namespace palette;
  // The shadow goes first; the body then covers all but its lowest two pixels, which fall below
  // the body box.
  FillRoundRect(cr, body.Offset(0, 2), radius, Rgba{0, 0, 0, 70});
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, body.t, 0, body.b);
  // The tint is a share of the accent added to the base: lit gold raises the top red from 30 to 30
  // + 245 * 0.16 = 69.2. Unlit, the accent has no effect.
  const double tint = lit ? 0.16 : 0.0, tintBottom = lit ? 0.10 : 0.0;
  cairo_pattern_add_color_stop_rgb(grad, 0, (kButtonTop.r + accent.r * tint) / 255, (kButtonTop.g + accent.g * tint) / 255,
                                   (kButtonTop.b + accent.b * tint) / 255);
  cairo_pattern_add_color_stop_rgb(grad, 1, (kButtonBottom.r + accent.r * tintBottom) / 255,
                                   (kButtonBottom.g + accent.g * tintBottom) / 255,
                                   (kButtonBottom.b + accent.b * tintBottom) / 255);
  PathRoundRect(cr, body, radius);
  cairo_set_source(cr, grad);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  StrokeRoundRect(cr, body, radius, lit ? accent.WithAlpha(200) : kSlate);
  HLine(cr, body.l + radius, body.r - radius, body.t + 1.5, Rgba{255, 255, 255, lit ? 22 : 14});
}

void PaintInset(cairo_t* cr, const Box& box, double radius, const Rgba& border)
{
  FillRoundRect(cr, box, radius, palette::kWell);
  StrokeRoundRect(cr, box, radius, border);
  // The highlight lies along the bottom, just inside the border, the reverse of a raised body.
  HLine(cr, box.l + radius, box.r - radius, box.b - 1.5, Rgba{255, 255, 255, 8});
}

void HLine(cairo_t* cr, double x0, double x1, double y, const Rgba& c, double width)
{
  Line(cr, x0, y, x1, y, c, width);
}

void VLine(cairo_t* cr, double x, double y0, double y1, const Rgba& c, double width)
{
  Line(cr, x, y0, x, y1, c, width);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgba& c, double width)
{
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  // Butt caps end the line exactly at its coordinates.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
}

void FillCircle(cairo_t* cr, double cx, double cy, double radius, const Rgba& c)
{
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
  SetColour(cr, c);
  cairo_fill(cr);
}

// The radius runs to the middle of the line: radius 10 with width 2 covers 9 to 11.
void StrokeCircle(cairo_t* cr, double cx, double cy, double radius, const Rgba& c, double width)
{
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void Chevron(cairo_t* cr, double cx, double cy, double size, double angleDeg, const Rgba& c, double width)
{
  // Save and restore keep the rotation and the round caps and joins from reaching later drawing.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Positive angles turn clockwise on screen, so -90 points right and 90 left.
  cairo_rotate(cr, angleDeg * std::numbers::pi / 180.0);
  // Pointing down at angle 0.
  cairo_move_to(cr, -size, -size * 0.5);
  cairo_line_to(cr, 0, size * 0.5);
  cairo_line_to(cr, size, -size * 0.5);
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

} // namespace talvern::artwork
