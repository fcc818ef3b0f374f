/*
 * Draws the images of the editor's small controls, status pills and alert badges with cairo, one
 * function per image. A painter receives its state as plain arguments and takes the drawing
 * context, image size and language flag from PaintContext, so nothing is remembered between calls.
 * Shapes are laid down back to front: body, then lamp or mark, then words. The larger switches
 * take their outline from Body, the AUTO and SLOW switches are one routine with different words
 * and accents, and PaintLamp supplies the indicator for several of the controls.
 */
#include "ControlImagePainter.h"

#include "ArtworkTexts.h"

#include <cmath>
#include <numbers>

namespace talvern::artwork {

namespace {

using namespace palette;

void PaintLamp(cairo_t* cr, double cx, double cy, double r, bool lit, const Rgba& accent)
{
  if (lit)
  {
    // The halo goes down first because the disc must cover its middle; the pale highlight comes
    // last, up and to the left.
    FillCircle(cr, cx, cy, r + 2.5, accent.WithAlpha(45));
    FillCircle(cr, cx, cy, r, accent);
    FillCircle(cr, cx - r * 0.3, cy - r * 0.3, r * 0.35, Rgba{255, 255, 255, 110});
  }
  else
  {
    FillCircle(cr, cx, cy, r, Rgba{10, 14, 19});
    // Half a pixel inside r, the one-pixel ring ends exactly at r, so a dark lamp is as wide as
    // the lit disc.
    StrokeCircle(cr, cx, cy, r - 0.5, kSlate, 1);
  }
}

// Leaves 1 pixel free on the left, top and right and 3 at the bottom: a 100 by 30 image gives a
// body from (1, 1) to (99, 27). PaintHeader insets its two menus by the same amounts, so a change
// here has to be made there too or the header's controls no longer match in height.
Box Body(const PaintContext& ctx)
{
  return {1, 1, ctx.width - 1.0, ctx.height - 3.0};
}

} // namespace

void PaintBypassSwitch(const PaintContext& ctx, bool on)
{
  const Box body = Body(ctx);
  PaintRaisedBody(ctx.cr, body, 8, on, kGold);
  PaintLamp(ctx.cr, body.l + 16, body.MidY(), 3.5, on, kGold);
  ctx.Text().Label(ctx.cr, texts::kBypassWord.In(ctx.french),
                   TextStyle{EWeight::kSemiBold, 10.5, on ? kGold : kGreyBlue, 1.6},
                   {body.l + 26, body.t, body.r - 8, body.b});
}

void PaintDeltaSwitch(const PaintContext& ctx, bool on, bool muted)
{
  const Box body = Body(ctx);
  const auto& text = ctx.Text();
  // Muting wins over on: the body, word and note then take their unlit colours.
  const bool lit = on && !muted;
  PaintRaisedBody(ctx.cr, body, 8, lit, kTeal);
  if (muted)
  {
    // Muted has its own look, a dark lamp with a teal ring, to tell it from plain off, whose ring
    // is slate.
    FillCircle(ctx.cr, body.l + 16, body.MidY(), 3.5, Rgba{10, 14, 19});
    StrokeCircle(ctx.cr, body.l + 16, body.MidY(), 3.0, kTeal.WithAlpha(150), 1);
  }
  else
    PaintLamp(ctx.cr, body.l + 16, body.MidY(), 3.5, lit, kTeal);

  const TextStyle word{EWeight::kSemiBold, 10.5, lit ? kTeal : kGreyBlue, 1.2};
  // The divider and the note are placed from this measured width, so they follow the word in
  // either language. With body.l = 1 and w = 40.3 the word ends at 68.3, the divider falls on 74.5
  // and the note starts at 80.3.
  const double w = text.Width(texts::kDeltaWord.In(ctx.french), word);
  text.Label(ctx.cr, texts::kDeltaWord.In(ctx.french), word, {body.l + 27, body.t, body.l + 27 + w, body.b},
             EAlign::kLeft);
  // Muted is tested first, so a switch that is both on and muted reads as muted.
  const Phrase& note = muted ? texts::kDeltaMuted : on ? texts::kDeltaOn : texts::kDeltaOff;
  const TextStyle small{EWeight::kSemiBold, 10.0, lit ? kOffWhite : kGreyBlueDim, 0.2};
  VLine(ctx.cr, std::round(body.l + 33 + w) + 0.5, body.t + 10, body.b - 10, kSlate);
  text.Label(ctx.cr, note.In(ctx.french), small, {body.l + 39 + w, body.t, body.r - 5, body.b}, EAlign::kLeft);
}

void PaintDeltaProStatus(const PaintContext& ctx)
{
  const Box pill{1, 2, ctx.width - 1.0, ctx.height - 2.0};
  FillRoundRect(ctx.cr, pill, pill.H() * 0.5, kTeal.WithAlpha(36));
  StrokeRoundRect(ctx.cr, pill, pill.H() * 0.5, kTeal.WithAlpha(190));
  FillCircle(ctx.cr, pill.l + 10, pill.MidY(), 3, kTeal);
  ctx.Text().Label(ctx.cr, texts::kDeltaStatus.In(ctx.french), TextStyle{EWeight::kSemiBold, 10.0, kTeal, 0.2},
                   {pill.l + 16, pill.t, pill.r - 5, pill.b});
}

void PaintViewModeSwitch(const PaintContext& ctx, bool eduSelected)
{
  cairo_t* cr = ctx.cr;
  const Box body = Body(ctx);
  // The body stays unlit in both modes; only the selected half carries the gold.
  PaintRaisedBody(cr, body, 8, false, kGold);
  const Box halves[2] = {{body.l, body.t, body.MidX(), body.b}, {body.MidX(), body.t, body.r, body.b}};
  const int selected = eduSelected ? 1 : 0;
  FillRoundRect(cr, halves[selected].Inset(3), 6, Rgba{245, 166, 35, 34});
  StrokeRoundRect(cr, halves[selected].Inset(3), 6, kGold.WithAlpha(170));
  const char* words[2] = {"PRO", "EDU"};
  for (int i = 0; i < 2; ++i)
    ctx.Text().Label(cr, words[i], TextStyle{EWeight::kSemiBold, 10.5, i == selected ? kGold : kGreyBlueDim, 1.6},
                     halves[i]);
}

void PaintSourceButton(const PaintContext& ctx)
{
  // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp.
  const Box body{0.5, 0.5, ctx.width - 0.5, ctx.height - 0.5};
  FillRoundRect(ctx.cr, body, 4, Rgba{26, 34, 44});
  StrokeRoundRect(ctx.cr, body, 4, kSlate);
  ctx.Text().Label(ctx.cr, "SOURCE", TextStyle{EWeight::kSemiBold, 10.0, kGreyBlue, 0.3},
                   {body.l + 3.5, body.t, body.r - 10.5, body.b});
  Chevron(ctx.cr, body.r - 6.5, body.MidY() + 0.5, 2.5, 0, kGreyBlue, 1.2);
}

namespace {

void PaintSmallSwitch(const PaintContext& ctx, const char* word, bool on, const Rgba& accent)
{
  const Box body{0.5, 0.5, ctx.width - 0.5, ctx.height - 0.5};
  // A sixth of the accent over a dark base tints the body without brightening it much: a red
  // channel of 240 gives 240 / 6 + 20 = 60.
  FillRoundRect(ctx.cr, body, 4, on ? Rgba{accent.r / 6 + 20, accent.g / 6 + 26, accent.b / 6 + 34} : Rgba{22, 29, 38});
  StrokeRoundRect(ctx.cr, body, 4, on ? accent.WithAlpha(200) : kSlate);
  PaintLamp(ctx.cr, body.l + 7.5, body.MidY(), 2.4, on, accent);
  ctx.Text().Label(ctx.cr, word, TextStyle{EWeight::kSemiBold, 10.0, on ? accent : kGreyBlue, 0.3},
                   {body.l + 12, body.t, body.r - 2, body.b});
}

} // namespace

void PaintAutoSwitch(const PaintContext& ctx, bool on)
{
  PaintSmallSwitch(ctx, "AUTO", on, kGold);
}

void PaintFetSlowSwitch(const PaintContext& ctx, bool on)
{
  PaintSmallSwitch(ctx, "SLOW", on, kAttackBlue);
}

namespace {

void PaintWarningMark(cairo_t* cr, double cx, double cy)
{
  cairo_move_to(cr, cx, cy - 4.5);
  cairo_line_to(cr, cx + 5, cy + 4);
  cairo_line_to(cr, cx - 5, cy + 4);
  cairo_close_path(cr);
  SetColour(cr, kGold);
  cairo_set_line_width(cr, 1.1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  Line(cr, cx, cy - 1.5, cx, cy + 1.2, kGold, 1.2);
  // The dot spans 1.95 to 3.25 below the centre, clear of the stem above it and the triangle's
  // base line below.
  FillCircle(cr, cx, cy + 2.6, 0.65, kGold);
}

} // namespace

void PaintGrAlertBadge(const PaintContext& ctx)
{
  // The badge's fill and frame are drawn live; the image carries the mark and the words.
  PaintWarningMark(ctx.cr, 12, ctx.height * 0.5);
  // The 6 dB named here is also where PaintGrMeter changes from its green zone to amber; keep the
  // two in step.
  ctx.Text().Label(ctx.cr, "GR > 6 dB", TextStyle{EWeight::kSemiBold, 10.0, kGold, 0.3},
                   {20, 0, ctx.width - 4.0, double(ctx.height)});
}

void PaintReleaseAlertBadge(const PaintContext& ctx)
{
  PaintWarningMark(ctx.cr, 10, ctx.height * 0.5);
  ctx.Text().Label(ctx.cr, texts::kReleaseAlert.In(ctx.french), TextStyle{EWeight::kSemiBold, 10.0, kGold, 0.3},
                   {17, 0, ctx.width - 2.0, double(ctx.height)});
}

void PaintAdviceIcon(const PaintContext& ctx)
{
  // An "i" in the ground colour, over the live status dot.
  FillCircle(ctx.cr, 8, 4.6, 1.35, kDark);
  FillRoundRect(ctx.cr, {6.9, 6.6, 9.1, 12.4}, 0.8, kDark);
}

void PaintSidechainStatus(const PaintContext& ctx, ESidechainStatus status)
{
  const Box pill{0.5, 0.5, ctx.width - 0.5, ctx.height - 0.5};
  FillRoundRect(ctx.cr, pill, 5, Rgba{14, 19, 25});
  StrokeRoundRect(ctx.cr, pill, 5, kSlateSoft);
  const Rgba green{88, 193, 137};
  const Phrase& words = status == ESidechainStatus::kInternal ? texts::kScInternal
                        : status == ESidechainStatus::kActive ? texts::kScActive
                                                              : texts::kScInactive;
  if (status == ESidechainStatus::kInternal)
    StrokeCircle(ctx.cr, 12, pill.MidY(), 3, kGreyBlueDim, 1.2);
  else
    PaintLamp(ctx.cr, 12, pill.MidY(), 3, true, status == ESidechainStatus::kActive ? green : kRed);
  const Rgba colour = status == ESidechainStatus::kActive ? kOffWhite : kGreyBlue;
  ctx.Text().Label(ctx.cr, words.In(ctx.french), TextStyle{EWeight::kSemiBold, 10.0, colour, 0.6},
                   {22, 0, ctx.width - 6.0, double(ctx.height)}, EAlign::kLeft);
}

void PaintExpertTab(const PaintContext& ctx, bool open, bool active)
{
  cairo_t* cr = ctx.cr;
  const double w = ctx.width, h = ctx.height, r = 8;
  // Rounded on the left, flat against the window's right edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r + 0.5, r + 0.5, r, std::numbers::pi, 1.5 * std::numbers::pi);
  cairo_line_to(cr, w, 0.5);
  cairo_line_to(cr, w, h - 0.5);
  // Cairo adds the bottom edge itself, from the last corner to the start of this arc, and closing
  // the path draws the left side.
  cairo_arc(cr, r + 0.5, h - r - 0.5, r, 0.5 * std::numbers::pi, std::numbers::pi);
  cairo_close_path(cr);
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(grad, 0, kButtonTop.r / 255.0, kButtonTop.g / 255.0, kButtonTop.b / 255.0);
  cairo_pattern_add_color_stop_rgb(grad, 1, kButtonBottom.r / 255.0, kButtonBottom.g / 255.0, kButtonBottom.b / 255.0);
  cairo_set_source(cr, grad);
  // Keeps the path, since the outline below strokes the same shape.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the gradient until SetColour replaces the source, so
  // ours can be released here.
  cairo_pattern_destroy(grad);
  SetColour(cr, active ? kGold.WithAlpha(200) : kSlate);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  const Rgba ink = active ? kGold : kGreyBlue;
  // Closed: the arrow points out to where the panel opens; open: back.
  Chevron(cr, w * 0.5 + 0.5, h * 0.5 - 16, 3.5, open ? 90 : -90, ink, 1.6);
  // The dots sit 2 above and 4 and 10 below mid-height, between the arrow at 16 above and the lamp
  // at 26 below.
  for (int i = 0; i < 3; ++i)
    FillCircle(cr, w * 0.5 + 0.5, h * 0.5 - 2 + i * 6, 1.1, kGreyBlueDim);
  PaintLamp(cr, w * 0.5 + 0.5, h * 0.5 + 26, 2.6, active, kGold);
}

} // namespace talvern::artwork
