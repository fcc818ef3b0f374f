/*
 * Paints the images that explain the controls, laying shapes and translated text into fixed pixel
 * positions or into boxes taken from the faceplate geometry. Each painter gets the Cairo context,
 * the image size, the language flag and the text painter from its PaintContext, and keeps no state
 * between calls. Text goes through Label and Paragraph, which throw when it doesn't fit, so both
 * languages must fit the same layout. Within a painter the order is back to front, since later
 * shapes cover earlier ones.
 */
#include "TeachingImagePainter.h"

#include "GeometryBox.h"
#include "editor/FaceplateGeometry.h"

#include <cmath>
#include <string>

namespace talvern::artwork {

namespace {

using namespace palette;

// Size 10.0 is exactly kMinTextSize. Draw refuses smaller text, so a long label can't be made to
// fit by lowering this.
constexpr TextStyle kPillText{EWeight::kSemiBold, 10.0, kGold, 1.0};

/// A gold label in a thin pill, left-aligned at x and centred on cy; returns its right edge.
double PaintLabelPill(const PaintContext& ctx, const char* label, double x, double cy)
{
  const double w = ctx.Text().Width(label, kPillText);
  // The 16 extra pixels are 8 px of padding at each end. A label 60 px wide at x 1 gives a pill
  // from 1 to 77 and a text box from 9 to 69, exactly the measured width. The radius of 8 is half
  // the height, which makes the ends fully round.
  const Box pill{x, cy - 8, x + w + 16, cy + 8};
  FillRoundRect(ctx.cr, pill, 8, kGold.WithAlpha(26));
  StrokeRoundRect(ctx.cr, pill, 8, kGold.WithAlpha(150));
  ctx.Text().Label(ctx.cr, label, kPillText, pill.Inset(8, 0));
  return pill.r;
}

/// The close box of the cards and notices: a frame with a cross, at the hot area's centre.
void PaintCloseBox(cairo_t* cr, const Box& area)
{
  // The frame is 22 px square however large the hot area is. Only its centre follows the geometry.
  const Box box{area.MidX() - 11, area.MidY() - 11, area.MidX() + 11, area.MidY() + 11};
  FillRoundRect(cr, box, 6, Rgba{26, 34, 44});
  StrokeRoundRect(cr, box, 6, kSlate);
  const double c = 4.5;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Line(cr, box.MidX() - c, box.MidY() - c, box.MidX() + c, box.MidY() + c, kGreyBlue, 1.5);
  Line(cr, box.MidX() + c, box.MidY() - c, box.MidX() - c, box.MidY() + c, kGreyBlue, 1.5);
}

/// A framed card of its own (images that the editor draws with no panel under them).
void PaintCardFrame(const PaintContext& ctx, double radius)
{
  const Box outer{0.5, 0.5, ctx.width - 0.5, ctx.height - 0.5};
  FillRoundRect(ctx.cr, outer, radius, Rgba{15, 21, 28, 250});
  PaintPanel(ctx.cr, {1, 1, ctx.width - 1.0, ctx.height - 1.0}, radius);
}

std::string Title(const char* label, const char* word)
{
  // The separator is written as UTF-8 bytes because the text is shaped as UTF-8. A hex escape runs
  // on over any hex digits that follow it, so the space after it also ends it.
  return std::string(label) + "  \xC2\xB7  " + word;
}

} // namespace

void PaintAdviceStrip(const PaintContext& ctx, const texts::AdviceText& advice)
{
  // Transparent: drawn inside the faceplate's advice panel. Badges may be drawn live from
  // x 753 of the strip onwards, so the sentence must end before them.
  const double cy = ctx.height * 0.5;
  // Sentences start in one column whatever the label, so the strip does not jump as it changes.
  const double right = PaintLabelPill(ctx, advice.label.In(ctx.french), 1, cy);
  constexpr double kSentenceX = 124;
  // The pill may end at 116 at most, 8 px before the sentence. It starts at 1 and adds 16 px of
  // padding, so a label may measure up to 99 px.
  if (right > kSentenceX - 8)
    ctx.Text().Fail("the advice label runs into the sentence column");
  ctx.Text().Label(ctx.cr, advice.sentence.In(ctx.french), TextStyle{EWeight::kRegular, 12.5, kOffWhite, 0},
                   {kSentenceX, 0, 745, double(ctx.height)}, EAlign::kLeft);
}

// The rows of this page are fixed and nothing flows. The body has 64 px, from 60 to 124, and a
// longer translation throws instead of pushing the closing line down.
void PaintDetailPage(const PaintContext& ctx, const texts::DetailText& page)
{
  const auto& text = ctx.Text();
  const double m = 22;
  // The temporary title string lives until the end of this full expression, so its c_str() stays
  // valid for the whole call.
  const double right = PaintLabelPill(ctx, Title(page.label.In(ctx.french), texts::kLearn.In(ctx.french)).c_str(),
                                      m - 4, 20);
  (void)right;
  text.Label(ctx.cr, page.subject.In(ctx.french), TextStyle{EWeight::kSemiBold, 13.5, kOffWhite, 0},
             {m, 34, ctx.width - m, 52}, EAlign::kLeft);
  text.Paragraph(ctx.cr, page.body.In(ctx.french), type::kBody, {m, 60, ctx.width - m, 124}, type::kBodyLineHeight);
  text.Label(ctx.cr, texts::kDetailClose.In(ctx.french), TextStyle{EWeight::kRegular, 11, kGreyBlue, 0},
             {m, 126, ctx.width - m, 140}, EAlign::kLeft);
}

void PaintCharacterCard(const PaintContext& ctx, const texts::CharacterText& card)
{
  const auto& text = ctx.Text();
  const double m = 22;
  PaintLabelPill(ctx, Title(card.name.In(ctx.french), texts::kLearn.In(ctx.french)).c_str(), m - 4, 20);
  const TextStyle name{EWeight::kBold, 15, kGold, 1.5};
  // The name is measured first because the heading follows on the same line, 10 px after it. A
  // name 80 px wide puts the heading at x 112. A longer name leaves the heading less room, so it
  // can make the heading's Label throw.
  const double nameWidth = text.Width(card.name.In(ctx.french), name);
  text.Label(ctx.cr, card.name.In(ctx.french), name, {m, 33, m + nameWidth, 53}, EAlign::kLeft);
  text.Label(ctx.cr, card.heading.In(ctx.french), TextStyle{EWeight::kSemiBold, 13.5, kOffWhite, 0},
             {m + nameWidth + 10, 33, ctx.width - m, 53}, EAlign::kLeft);

  double top = 62;
  // The three texts flow downwards in this order, each starting where the one before ended. The
  // loop picks the body style by comparing addresses with card.what, not by position, so
  // reordering the array keeps the styles right.
  const Phrase* parts[3] = {&card.what, &card.uses, &card.example};
  for (const Phrase* part : parts)
  {
    const TextStyle style = part == &card.what ? type::kBody : TextStyle{EWeight::kRegular, 12.0, kGreyBlue, 0};
    const double lh = part == &card.what ? type::kBodyLineHeight : 16.0;
    // Measured with the same style, width and line height that Paragraph gets below, so the box
    // fits the text. The limit on the card's total height is checked after the loop.
    const double h = text.ParagraphHeight(part->In(ctx.french), style, ctx.width - 2 * m, lh);
    text.Paragraph(ctx.cr, part->In(ctx.french), style, {m, top, ctx.width - m, top + h}, lh);
    top += h + 8;
  }
  // top already includes the 8 px gap after the last part, so the text itself may end at 180.
  // Heights of 30, 44 and 28 give 62 + 38 + 52 + 36 = 188, which just passes.
  if (top > 188)
    text.Fail("the character card's text runs into its closing note");
  text.Label(ctx.cr, texts::kCardClose.In(ctx.french), TextStyle{EWeight::kRegular, 11, kGreyBlue, 0},
             {m, 190, ctx.width - m, 204}, EAlign::kLeft);
}

void PaintHelpBubble(const PaintContext& ctx, const Phrase& body)
{
  // Transparent: the tooltip draws the bubble's panel and border under it.
  const auto& text = ctx.Text();
  const TextStyle style{EWeight::kRegular, 12.0, kOffWhite, 0};
  const double lh = 15.5;
  const Box area{13, 8, ctx.width - 13.0, ctx.height - 8.0};
  const double h = text.ParagraphHeight(body.In(ctx.french), style, area.W(), lh);
  // Checked before the centring, because a taller text would get a negative margin and start above
  // the area.
  if (h > area.H())
    text.Fail("the help text needs " + std::to_string(h) + " px, the bubble has " + std::to_string(area.H()));
  // A whole-pixel top gives the bar and the text one common start. With an image height of 60 the
  // area is 44 px high, and a text of 25 px starts at 8 + 9.5, rounded to 18.
  const double top = std::round(area.t + (area.H() - h) * 0.5);
  FillRoundRect(ctx.cr, {5, top + 1, 7.5, top + h - 1}, 1.2, kGold.WithAlpha(200));
  text.Paragraph(ctx.cr, body.In(ctx.french), style, {area.l, top, area.r, top + h}, lh);
}

void PaintGrInfoCard(const PaintContext& ctx)
{
  PaintCardFrame(ctx, 8);
  const auto& text = ctx.Text();
  text.Label(ctx.cr, texts::kGrInfoTitle.In(ctx.french), TextStyle{EWeight::kSemiBold, 10.0, kRed, 1.2},
             {16, 10, ctx.width - 16.0, 26}, EAlign::kLeft);
  text.Paragraph(ctx.cr, texts::kGrInfoBody.In(ctx.french), TextStyle{EWeight::kRegular, 12.0, kOffWhite, 0},
                 {16, 34, ctx.width - 16.0, ctx.height - 8.0}, 16.0);
}

void PaintAboutPanel(const PaintContext& ctx)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintCardFrame(ctx, 12);
  PaintCloseBox(cr, ToBox(kAboutCloseBoxRect));

  // Brand and product.
  FillCircle(cr, 38, 40, 6, kGold);
  FillCircle(cr, 38, 40, 2.6, Rgba{18, 25, 33});
  text.Label(cr, "TALVERN QUORVEL", TextStyle{EWeight::kBold, 22, kOffWhite, 2.4}, {54, 24, 440, 56}, EAlign::kLeft);
  text.Label(cr, texts::kAboutTagline.In(ctx.french), TextStyle{EWeight::kMedium, 12, kGold, 0.3}, {28, 64, 440, 82},
             EAlign::kLeft);
  // Two text columns: the left margin at 28 and the right edge of the language menu.
  const Box lang = ToBox(kAboutLanguageRect);
  constexpr double kLeft = 28;
  // The rule, the body text and the second link card all end at this edge, so they move when the
  // language rectangle does.
  const double right = lang.r;
  HLine(cr, kLeft, right, 96.5, kSlateSoft);
  text.Paragraph(cr, texts::kAboutBody.In(ctx.french), TextStyle{EWeight::kRegular, 12.5, kGreyBlue, 0},
                 {kLeft, 110, right, 162}, 17);

  // Language: the menu opens over this box.
  text.Label(cr, texts::kAboutLanguage.In(ctx.french), type::kSmallCaps, {lang.l + 2, lang.t + 4, lang.r, lang.t + 20},
             EAlign::kLeft);
  // The hot area holds the caption above and this box below, starting 26 px under its top. The
  // choice text stops 24 px before the right edge to leave room for the chevron.
  const Box box{lang.l + 2, lang.t + 26, lang.r, lang.b - 6};
  PaintInset(cr, box, 7);
  text.Label(cr, texts::kAboutLanguageChoice.In(ctx.french), TextStyle{EWeight::kMedium, 12, kOffWhite, 0},
             {box.l + 12, box.t, box.r - 24, box.b}, EAlign::kLeft);
  Chevron(cr, box.r - 14, box.MidY(), 3.5, 0, kGreyBlue, 1.4);
  text.Label(cr, texts::kAboutCopyright.In(ctx.french), TextStyle{EWeight::kRegular, 10.5, kGreyBlueDim, 0},
             {kLeft, box.MidY() - 8, 300, box.MidY() + 8}, EAlign::kLeft);

  // Two link cards of one size, the largest that both hot areas hold, on the two text columns.
  const Box hot[2] = {ToBox(kAboutBrandLinkRect), ToBox(kAboutDownloadLinkRect)};
  // Each card must lie inside its hot area, so the lower of the two tops and the higher of the two
  // bottoms are taken. Tops of 200 and 204 with bottoms of 250 and 248 give 204 to 248.
  const double top = std::fmax(hot[0].t, hot[1].t), bottom = std::fmin(hot[0].b, hot[1].b);
  // The first card grows rightwards from kLeft, the second leftwards from right, and the narrower
  // reach sets both. With hot[0].r at 220, hot[1].l at 230 and right at 420 the reaches are 192
  // and 190, so the cards span 28 to 218 and 230 to 420. This relies on the hot areas reaching out
  // to kLeft and right.
  const double width = std::fmin(hot[0].r - kLeft, right - hot[1].l);
  struct Link
  {
    Box area;
    const Phrase* title;
    const Phrase* note;
  };
  const Link links[2] = {{{kLeft, top, kLeft + width, bottom}, &texts::kAboutLink1, &texts::kAboutLink1Note},
                         {{right - width, top, right, bottom}, &texts::kAboutLink2, &texts::kAboutLink2Note}};
  for (const auto& link : links)
  {
    FillRoundRect(cr, link.area, 8, Rgba{26, 34, 44});
    StrokeRoundRect(cr, link.area, 8, kSlate);
    text.Label(cr, link.title->In(ctx.french), TextStyle{EWeight::kSemiBold, 10.0, kGold, 0.6},
               {link.area.l + 12, link.area.t + 6, link.area.r - 22, link.area.MidY()}, EAlign::kLeft);
    text.Label(cr, link.note->In(ctx.french), TextStyle{EWeight::kRegular, 11, kGreyBlue, 0},
               {link.area.l + 12, link.area.MidY(), link.area.r - 22, link.area.b - 6}, EAlign::kLeft);
    Chevron(cr, link.area.r - 13, link.area.MidY(), 3.5, -90, kGold, 1.5);
  }
}

void PaintRestartNotice(const PaintContext& ctx)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintCardFrame(ctx, 12);
  PaintCloseBox(cr, ToBox(kRestartCloseBoxRect));
  FillCircle(cr, 30, 34, 5, kGold);
  text.Label(cr, texts::kRestartTitle.In(ctx.french), TextStyle{EWeight::kSemiBold, 12, kOffWhite, 1.6},
             {44, 22, 390, 46}, EAlign::kLeft);
  text.Paragraph(cr, texts::kRestartBody.In(ctx.french), TextStyle{EWeight::kRegular, 13, kGreyBlue, 0},
                 {24, 68, 416, 150}, 18);
  const Box ok = ToBox(kRestartOkRect);
  // The shadow comes first, 2 px off the button, so the opaque fill hides all of it but the edge
  // that sticks out.
  FillRoundRect(cr, ok.Offset(0, 2), 8, Rgba{0, 0, 0, 70});
  FillRoundRect(cr, ok, 8, Rgba{66, 50, 22});
  StrokeRoundRect(cr, ok, 8, kGold);
  text.Label(cr, texts::kOk.In(ctx.french), TextStyle{EWeight::kBold, 11.5, kGold, 1.5}, ok);
}

void PaintTooltipLabels(const PaintContext& ctx)
{
  // 18 rows of 18 pixels; rows 0-8, 13, 16 and 17 are titles, the others second-line values.
  for (int row = 0; row < 18; ++row)
  {
    const bool title = row <= 8 || row == 13 || row == 16 || row == 17;
    const TextStyle style = title ? TextStyle{EWeight::kSemiBold, 11.5, kGreyBlue, 0.2}
                                  : TextStyle{EWeight::kSemiBold, 12, kOffWhite, 0.2};
    // The row index sets both the text and the place: row 13 covers y 234 to 252. No alignment is
    // passed, so Label centres the text between x 4 and 120.
    ctx.Text().Label(ctx.cr, texts::kTooltipRows[row].In(ctx.french), style, {4, row * 18.0, 120, row * 18.0 + 18});
  }
}

} // namespace talvern::artwork
