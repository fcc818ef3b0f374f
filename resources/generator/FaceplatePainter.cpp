#include "FaceplatePainter.h"

#include "ArtworkTexts.h"
#include "GeometryBox.h"
#include "editor/FaceplateGeometry.h"
#include "editor/LayoutGeometry.h"

#include <cmath>
#include <numbers>
#include <string>

namespace talvern::artwork {

namespace {

using namespace palette;

// What the faceplate frames: the live displays and controls come from the editor's own geometry;
// the panels around them and the sizes of the read-out boxes are the artwork's.
//
// One grid holds the panels: 8 pixels between neighbours and 8 to the top and bottom edges. The
// sides are 16 in the educational view, where that centres the level meters over their fixed
// bars, and 8 in the compact view, whose first read-out leaves no more. The expert tab hangs over
// the level panel's right edge rather than cutting the grid short. The one narrower gap is the
// compact view's, between the gain-reduction read-out and the Makeup AUTO switch, which the
// editor places 8 pixels apart.
struct ViewGeometry
{
  bool edu;
  double width, height;
  Box header;
  Box titleArea;
  Box languageBox;
  Box sizeBox, sizeLabel;
  Box historyPanel; ///< educational view only
  Box transferPanel, transferPlot, rangeToggle;
  double settingsLabelX;
  Box grPanel;
  Box grColumn;
  double grReadoutTop; ///< top of the read-out cell at the foot of the gain-reduction panel
  Box levelPanel;
  double levelOrigins[4];
  double levelTop0Db, levelBottom60Db;
  LayoutPoint gainZones[2];
  Box levelReadouts[2];
  Box knobPanels[2];
  Box kneeBox;
  Box rowSwitches[3]; ///< attack source (and FET slow), release AUTO, makeup AUTO
  Box characterPanel; ///< educational view only
  Box characterBox;
  double characterChevronY;
  Box characterLabel;
  Box characterSubtitle;
  Box advicePanel; ///< educational view only
  Box brand;
};

// A read-out box around the glyph row that starts at anchor (centre x, top y).
Box ReadoutBox(const LayoutPoint& anchor, double halfWidth, double above, double below)
{
  // The y axis points down, so "above" is subtracted. An anchor at (100, 50) with 25.5, 3 and 21
  // gives {74.5, 47, 125.5, 71}.
  return {anchor.x - halfWidth, anchor.y - above, anchor.x + halfWidth, anchor.y + below};
}

ViewGeometry MakeGeometry(bool edu)
{
  ViewGeometry g{};
  g.edu = edu;
  g.width = GetFaceplateWidth(edu);
  g.height = GetFaceplateHeight(edu);
  g.languageBox = ToBox(GetLanguageSelectorRect(edu));
  g.sizeBox = ToBox(GetSizeSelectorRect(edu));
  g.transferPlot = ToBox(GetTransferPlotRect(edu));
  g.rangeToggle = ToBox(GetRangeToggleRect(edu));
  g.settingsLabelX = GetTransferSettingsAnchor(edu).x;
  g.grColumn = ToBox(GetGrMeterColumnRect(edu));
  for (int bar = 0; bar < 4; ++bar)
    g.levelOrigins[bar] = GetLevelBarOriginX(bar, edu);
  g.levelTop0Db = GetLevelMeterScaleY(0.f, edu);
  g.levelBottom60Db = GetLevelMeterScaleY(-kLevelMeterRangeDb, edu);
  for (int pair = 0; pair < 2; ++pair)
  {
    g.gainZones[pair] = GetKnobCentre(6 + pair, edu);
    g.levelReadouts[pair] = ReadoutBox(GetLevelReadoutAnchor(pair, edu), 25.5, 3, 21);
  }
  g.kneeBox = ToBox(GetSoftKneeToggleRect(edu));
  g.rowSwitches[0] = ToBox(GetAssistToggleRect(2, edu)); // the attack source button's place
  g.rowSwitches[1] = ToBox(GetAssistToggleRect(3, edu));
  g.rowSwitches[2] = ToBox(GetAssistToggleRect(4, edu));
  g.characterBox = ToBox(GetCharacterSelectorRect(edu));
  g.brand = ToBox(GetBrandRect(edu));
  // The live percentage's glyph row: its digits are centred 45 down.
  const double sizeRowTop = 35, sizeRowBottom = 55;
  if (edu)
  {
    g.header = {16, 8, 1264, 80};
    g.titleArea = {28, 25, 470, 63};
    g.sizeLabel = {746, sizeRowTop, 800, sizeRowBottom};
    g.historyPanel = {16, 88, 652, 524};
    g.grPanel = {660, 88, 730, 524};
    g.transferPanel = {738, 88, 1090, 524};
    g.levelPanel = {1098, 88, 1264, 524};
    g.grReadoutTop = 478;
    g.knobPanels[0] = {16, 532, 940, 695};
    g.characterPanel = {948, 532, 1264, 695};
    g.characterLabel = {964, 542, 1233, 558};
    // The menu's chevron is drawn 14 below the selector's top; the name box is centred on it.
    g.characterChevronY = g.characterBox.t + 14;
    g.characterBox = {g.characterBox.l, g.characterChevronY - 16, g.characterBox.r, g.characterChevronY + 16};
    // The description under the menu, inside the zone that opens the character's card.
    const Box info = ToBox(kCharacterInfoRect);
    g.characterSubtitle = {info.l + 4, info.t + 3, info.r - 2, info.b};
    g.advicePanel = {16, 703, 1081, 736};
  }
  else
  {
    g.header = {8, 8, 792, 80};
    g.titleArea = {34, 25, 322, 63};
    g.sizeLabel = {556, sizeRowTop, 592, sizeRowBottom};
    g.transferPanel = {8, 88, 552, 592};
    g.grPanel = {560, 88, 616, 605};
    g.levelPanel = {624, 88, 792, 605};
    g.grReadoutTop = 583;
    g.knobPanels[0] = {8, 600, 552, 756};
    g.knobPanels[1] = {560, 609, 792, 756};
    g.characterChevronY = g.characterBox.MidY();
    g.characterLabel = {16, 763, 176, 789};
    g.characterSubtitle = {362, 763, 642, 789};
  }
  return g;
}

/// "−12": a typographic minus for the scales, never the locale's.
std::string DbLabel(int value)
{
  // The bytes are the UTF-8 form of the minus sign U+2212, and the digits come from the positive
  // value. Zero takes the other path, so a scale that passes -0 prints "0" without a sign.
  if (value < 0)
    return "\xE2\x88\x92" + std::to_string(-value);
  return std::to_string(value);
}

// Takes the style by value, so the shared type constants keep their own colour.
TextStyle WithColour(TextStyle style, const Rgba& c)
{
  style.colour = c;
  return style;
}

struct KnobLabels
{
  Phrase slots[6];
};

// The order of the phrases is the order of the knob slots, since PaintKnobRow indexes them by
// slot. Only slots 0 and 4 change their names between characters.
KnobLabels LabelsOf(ECharacter character)
{
  using namespace texts;
  switch (character)
  {
  case kCharacterOpto: return {{kPeakReduction, kRatio, kAttack, kRelease, kGain, kMix}};
  case kCharacterFet: return {{kDrive, kRatio, kAttack, kRelease, kMakeup, kMix}};
  case kCharacterVca: return {{kThreshold, kRatio, kAttack, kRelease, kMakeup, kMix}};
  // An unknown character is treated as the clean one; NameOf and KindOf fall back the same way, so
  // name, kind and labels stay consistent.
  default: return {{kThreshold, kRatio, kAttack, kRelease, kMakeup, kMix}};
  }
}

const char* NameOf(ECharacter character)
{
  switch (character)
  {
  case kCharacterOpto: return "OPTO";
  case kCharacterFet: return "FET";
  case kCharacterVca: return "VCA";
  default: return "CLEAN";
  }
}

const Phrase& KindOf(ECharacter character)
{
  switch (character)
  {
  case kCharacterOpto: return texts::kOptoKind;
  case kCharacterFet: return texts::kFetKind;
  case kCharacterVca: return texts::kVcaKind;
  default: return texts::kCleanKind;
  }
}

void PaintHeader(const PaintContext& ctx, const ViewGeometry& g)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintPanel(cr, g.header, 9);

  // Product name and what it is.
  const bool edu = g.edu;
  const TextStyle title{EWeight::kBold, edu ? 20.0 : 18.0, kOffWhite, 3.0};
  const double titleWidth = text.Width(texts::kProduct.In(ctx.french), title);
  FillCircle(cr, g.titleArea.l + 6, g.titleArea.MidY(), 5, kGold);
  FillCircle(cr, g.titleArea.l + 6, g.titleArea.MidY(), 2.2, kDark);
  if (edu)
  {
    const Box nameBox{g.titleArea.l + 18, g.titleArea.t, g.titleArea.l + 18 + titleWidth, g.titleArea.b};
    text.Label(cr, texts::kProduct.In(ctx.french), title, nameBox, EAlign::kLeft);
    text.Label(cr, texts::kProductTagline.In(ctx.french), type::kSmallCaps,
               {nameBox.r + 14, g.titleArea.t, g.titleArea.r, g.titleArea.b}, EAlign::kLeft);
  }
  else
  {
    // Narrow header: the tagline goes under the name.
    text.Label(cr, texts::kProduct.In(ctx.french), title, {g.titleArea.l + 18, 27, g.titleArea.r, 47}, EAlign::kLeft);
    text.Label(cr, texts::kProductTagline.In(ctx.french), type::kSmallCaps, {g.titleArea.l + 18, 49, g.titleArea.r, 61},
               EAlign::kLeft);
  }

  // The two menus wear the body of the header's switch images: one height, fill and frame for
  // every control of the header.
  const Box switchBody = ToBox(GetBypassToggleRect(edu));
  auto menuBody = [&](const Box& menu) { return Box{menu.l + 1, switchBody.t + 1, menu.r - 1, switchBody.b - 3}; };

  // Language menu: the current language's code and a chevron.
  const Box language = menuBody(g.languageBox);
  PaintRaisedBody(cr, language, 8);
  const TextStyle code{EWeight::kSemiBold, 11, kOffWhite, 1.0};
  text.Label(cr, texts::kLanguageCode.In(ctx.french), code, {language.l + 10, language.t, language.r - 20, language.b},
             EAlign::kLeft);
  Chevron(cr, language.r - 12, language.MidY(), 3.5, 0, kGreyBlue, 1.4);

  // Size menu: the percentage is drawn live in the middle; its word and chevron sit level with it.
  const Box size = menuBody(g.sizeBox);
  PaintRaisedBody(cr, size, 8);
  // One style in both views and languages; TAILLE needs the tighter spacing in the compact box.
  const TextStyle sizeLabel{EWeight::kSemiBold, kMinTextSize, kGreyBlue, 0.5};
  text.Label(cr, texts::kSize.In(ctx.french), sizeLabel, g.sizeLabel, EAlign::kLeft);
  Chevron(cr, size.r - 12, g.sizeLabel.MidY(), 3.5, 0, kGreyBlue, 1.4);
}

void PaintHistoryPanel(const PaintContext& ctx, const ViewGeometry& g)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintPanel(cr, g.historyPanel, 8);
  text.Label(cr, texts::kHistoryTitle.In(ctx.french), type::kPanelTitle, {32, 100, 520, 120}, EAlign::kLeft);

  // The plot, newest at the right; the live curtain bars reach two pixels past the newest point.
  const Box plot = ToBox(kHistoryPlotRect);
  const Box well{plot.l - 3, plot.t - 3, plot.r + 4, plot.b + 3};
  FillRoundRect(cr, well, 4, Rgba{10, 14, 19});
  StrokeRoundRect(cr, well, 4, kSlateSoft);

  const TextStyle scale = type::kScale;
  text.Label(cr, "dB", WithColour(scale, kGreyBlueDim), {20, 158, 51, 170}, EAlign::kRight);
  for (int db = 0; db <= 18; db += 3)
  {
    const double y = GetHistoryGrY(static_cast<float>(db));
    HLine(cr, 50, 55, std::round(y) + 0.5, kSlate);
    if (db % 6 == 0)
      text.Label(cr, DbLabel(-db), scale, {18, y - 6, 47, y + 6}, EAlign::kRight);
  }
  for (int s = 0; s <= 3; ++s)
  {
    const double x = GetHistoryTimeX(static_cast<float>(s));
    VLine(cr, std::round(x) + 0.5, 468, 473, kSlate);
    const std::string label = std::to_string(s) + " " + texts::kSeconds.In(ctx.french);
    text.Label(cr, s == 0 ? "0" : ("\xE2\x88\x92" + label), scale, {x - 24, 474, x + 24, 486}, EAlign::kCentre);
  }

  // Legend of the four traces.
  struct Item
  {
    const Phrase* label;
    Rgba colour;
    bool bar;
  };
  const Item items[] = {{&texts::kLegendSource, Rgba{172, 194, 211}, true},
                        {&texts::kLegendSteady, kGold, false},
                        {&texts::kLegendCompression, kAttackBlue, false},
                        {&texts::kLegendRelease, kTeal, false}};
  // Recent peak of gain reduction, drawn live in red glyphs from its anchor.
  const Box readout = ReadoutBox(kHistoryPeakReadoutAnchor, 45, 3, 20);
  const Box readoutLabel{readout.l - 52, readout.t, readout.l - 6, readout.b};

  double x = plot.l;
  for (const auto& item : items)
  {
    const double y = 508.5;
    if (item.bar)
    {
      for (int i = 0; i < 7; ++i)
      {
        const double h = 3 + 4 * std::fabs(std::sin(i * 1.3));
        FillRoundRect(cr, {x + i * 2.0, y - h, x + i * 2.0 + 1.1, y + h}, 0.3, item.colour.WithAlpha(150));
      }
    }
    else
    {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + 14, y);
      SetColour(cr, item.colour);
      cairo_set_line_width(cr, 2.4);
      cairo_stroke(cr);
    }
    const char* word = item.label->In(ctx.french);
    const double w = text.Width(word, type::kSmallCaps);
    text.Label(cr, word, type::kSmallCaps, {x + 20, y - 6, x + 20 + w, y + 6}, EAlign::kLeft);
    x += 20 + w + 22;
  }
  if (x > readoutLabel.l)
    text.Fail("the history legend runs into the peak read-out");

  PaintInset(cr, readout, 6);
  text.Label(cr, texts::kPeakGr.In(ctx.french), type::kSmallCaps, readoutLabel, EAlign::kRight);
}

void PaintGrMeter(const PaintContext& ctx, const ViewGeometry& g)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintPanel(cr, g.grPanel, 8);
  const Box& column = g.grColumn;
  const bool edu = g.edu;
  const double cx = column.MidX();
  // The hover zone of the information card covers this label.
  text.Label(cr, "GR", TextStyle{EWeight::kSemiBold, 12.5, kOffWhite, 1.5}, {cx - 20, 104, cx + 20, 122});
  text.Label(cr, "dB", WithColour(type::kScale, kGreyBlueDim), {cx - 20, 124, cx + 20, 136});

  const double yEnd = GetGrMeterScaleY(kGrMeterRangeDb, edu);
  const Box well{column.l - 3, column.t - 3, column.r + 3, yEnd + 3};
  FillRoundRect(cr, well, 3, Rgba{8, 11, 15});
  StrokeRoundRect(cr, well, 3, kSlateSoft);

  // Zones beside the column: acceptable up to 6 dB, pushing beyond it.
  const double zoneL = column.l - 8, zoneR = column.l - 5;
  const double y6 = GetGrMeterScaleY(6.f, edu);
  FillRoundRect(cr, {zoneL, column.t, zoneR, y6 - 1}, 1, kZoneGreen);
  cairo_pattern_t* push = cairo_pattern_create_linear(0, y6, 0, yEnd);
  cairo_pattern_add_color_stop_rgb(push, 0, kZoneAmber.r / 255.0, kZoneAmber.g / 255.0, kZoneAmber.b / 255.0);
  cairo_pattern_add_color_stop_rgb(push, 1, kZoneRed.r / 255.0, kZoneRed.g / 255.0, kZoneRed.b / 255.0);
  PathRoundRect(cr, {zoneL, y6 + 1, zoneR, yEnd}, 1);
  cairo_set_source(cr, push);
  cairo_fill(cr);
  cairo_pattern_destroy(push);

  for (int db = 0; db <= 18; db += 3)
  {
    const double y = GetGrMeterScaleY(static_cast<float>(db), edu);
    HLine(cr, column.r + 4, column.r + 7, std::round(y) + 0.5, kSlate);
    text.Label(cr, std::to_string(db), type::kScale, {column.r + 8, y - 6, g.grPanel.r - 2, y + 6},
               EAlign::kLeft);
  }

  // The read-out sits in a recessed cell across the panel's foot, centred on the live number.
  cairo_save(cr);
  PathRoundRect(cr, g.grPanel.Inset(1), 7);
  cairo_clip(cr);
  SetColour(cr, Rgba{13, 18, 24});
  cairo_rectangle(cr, g.grPanel.l, g.grReadoutTop, g.grPanel.W(), g.grPanel.b - g.grReadoutTop);
  cairo_fill(cr);
  cairo_restore(cr);
  HLine(cr, g.grPanel.l + 1, g.grPanel.r - 1, g.grReadoutTop + 0.5, kSlateSoft);
}

void PaintTransferPanel(const PaintContext& ctx, const ViewGeometry& g, bool wide)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintPanel(cr, g.transferPanel, 8);
  const double left = g.transferPanel.l + 16;
  text.Label(cr, texts::kTransferTitle.In(ctx.french), type::kPanelTitle, {left, 113, g.rangeToggle.l - 8, 133},
             EAlign::kLeft);
  text.Label(cr, texts::kTransferAxes.In(ctx.french), WithColour(type::kScale, kGreyBlueDim),
             {left, 144, g.settingsLabelX - 60, 156}, EAlign::kLeft);

  // Range switch: 30 dB on the left, 60 dB on the right; the selected half is lit.
  const Box& t = g.rangeToggle;
  PaintInset(cr, t, 6);
  const Box halves[2] = {{t.l, t.t, t.MidX(), t.b}, {t.MidX(), t.t, t.r, t.b}};
  const int selected = wide ? 1 : 0;
  FillRoundRect(cr, halves[selected].Inset(2.5), 4, Rgba{245, 166, 35, 30});
  StrokeRoundRect(cr, halves[selected].Inset(2.5), 4, Rgba{245, 166, 35, 150});
  const char* words[2] = {"30 dB", "60 dB"};
  for (int i = 0; i < 2; ++i)
    text.Label(cr, words[i], TextStyle{EWeight::kSemiBold, 10.0, i == selected ? kGold : kGreyBlueDim, 0.2},
               halves[i]);

  const Box& p = g.transferPlot;
  const Box well = p.Inset(-3);
  FillRoundRect(cr, well, 4, Rgba{10, 14, 19});
  StrokeRoundRect(cr, well, 4, kSlateSoft);

  const int span = wide ? 60 : 30;
  const int step = wide ? 10 : 5;
  for (int e = 0; e <= span; e += step)
  {
    // The plot's own mapping, in exact arithmetic so that ticks on half pixels round alike.
    const double u = double(span - e) / span; // e is dB below 0
    const double x = p.l + p.W() * u;
    const double y = p.b - p.H() * u;
    HLine(cr, well.l - 5, well.l - 1, std::round(y) + 0.5, kSlate);
    VLine(cr, std::round(x) + 0.5, well.b + 1, well.b + 4, kSlate);
    text.Label(cr, DbLabel(-e), type::kScale, {well.l - 40, y - 6, well.l - 7, y + 6}, EAlign::kRight);
    text.Label(cr, DbLabel(-e), type::kScale, {x - 20, well.b + 6, x + 20, well.b + 18}, EAlign::kCentre);
  }
}

void PaintLevelMeters(const PaintContext& ctx, const ViewGeometry& g)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  PaintPanel(cr, g.levelPanel, 8);

  const Phrase* names[2] = {&texts::kLevelIn, &texts::kLevelOut};
  for (int pair = 0; pair < 2; ++pair)
  {
    const LayoutPoint zone = g.gainZones[pair];
    const double zx = zone.x;
    text.Label(cr, names[pair]->In(ctx.french), type::kSmallCaps, {zx - 30, 96, zx + 30, 112});
    // Seat of the small gain dial drawn live there.
    FillCircle(cr, zx, zone.y, 10.5, kWell);
    StrokeCircle(cr, zx, zone.y, 10.5, kSlateSoft, 1);
    PaintInset(cr, g.levelReadouts[pair], 6);

    const double x0 = g.levelOrigins[pair * 2], x1 = g.levelOrigins[pair * 2 + 1];
    const double bottom = g.levelBottom60Db;
    const Box well{x0 - 1, g.levelTop0Db - 3, x1 + 18, bottom + 3};
    FillRoundRect(cr, well, 3, Rgba{8, 11, 15});
    StrokeRoundRect(cr, well, 3, kSlateSoft);
    text.Label(cr, "L", type::kSmallCaps, {x0 + 2, bottom + 8, x0 + 15, bottom + 20});
    text.Label(cr, "R", type::kSmallCaps, {x1 + 2, bottom + 8, x1 + 15, bottom + 20});
  }

  // dBFS scale between the pairs: marks every 6 dB, numbers every 12 dB.
  const double scaleL = g.levelOrigins[1] + 18, scaleR = g.levelOrigins[2] - 1;
  const double cx = (scaleL + scaleR) * 0.5;
  for (int db = 0; db <= 60; db += 6)
  {
    const double y = GetLevelMeterScaleY(static_cast<float>(-db), g.edu);
    const double yy = std::round(y) + 0.5;
    const double len = db % 12 == 0 ? 4 : 2.5;
    HLine(cr, scaleL + 1, scaleL + 1 + len, yy, kSlate);
    HLine(cr, scaleR - 1 - len, scaleR - 1, yy, kSlate);
    if (db % 12 == 0)
      text.Label(cr, DbLabel(-db), type::kScale, {cx - 14, y - 6, cx + 14, y + 6});
  }
  const double bottom = g.levelBottom60Db;
  text.Label(cr, "dBFS", WithColour(type::kScale, kGreyBlueDim), {cx - 16, bottom + 8, cx + 16, bottom + 20});
}

// The well a knob face is drawn into: it holds the live value arc and the zone ring (48 of the
// face's 96 units), with the scale dots just outside. The switches that sit over a well keep a
// plain band of their own: neither the well nor a dot reaches under them.
void PaintKnobWell(cairo_t* cr, double cx, double cy, double radius, const Box* keepClear = nullptr,
                   size_t keepClearCount = 0)
{
  constexpr double kClearance = 2.0;
  cairo_save(cr);
  if (keepClearCount > 0)
  {
    cairo_rectangle(cr, cx - 2 * radius, cy - 2 * radius, 4 * radius, 4 * radius);
    for (size_t i = 0; i < keepClearCount; ++i)
    {
      const Box zone = keepClear[i].Inset(-kClearance);
      cairo_rectangle(cr, zone.l, zone.t, zone.W(), zone.H());
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
  cairo_pattern_t* grad = cairo_pattern_create_radial(cx, cy - radius * 0.3, radius * 0.2, cx, cy, radius);
  cairo_pattern_add_color_stop_rgb(grad, 0, 14 / 255.0, 19 / 255.0, 25 / 255.0);
  cairo_pattern_add_color_stop_rgb(grad, 1, 8 / 255.0, 11 / 255.0, 15 / 255.0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, grad);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  StrokeCircle(cr, cx, cy, radius - 0.5, kSlateSoft, 1);
  cairo_restore(cr);

  // Scale dots from -135 to +135 degrees; the ends and the centre are marked brighter.
  for (int i = 0; i <= 10; ++i)
  {
    const double deg = -135 + 27 * i;
    const double a = (deg - 90) * std::numbers::pi / 180.0;
    const double r = radius + 2.5;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    const bool major = i == 0 || i == 10 || i == 5;
    const double dot = major ? 1.1 : 0.8;
    bool hidden = false;
    for (size_t k = 0; k < keepClearCount; ++k)
    {
      const Box zone = keepClear[k].Inset(-kClearance - dot);
      hidden = hidden || (x > zone.l && x < zone.r && y > zone.t && y < zone.b);
    }
    if (!hidden)
      FillCircle(cr, x, y, dot, major ? kGreyBlueDim : kSlate);
  }
}

// A copy of the style whose letter spacing is narrowed, never below none, until the text fits
// the width; the size stays. A text that does not fit even then fails where it is drawn.
TextStyle FitTracking(const TextPainter& text, std::string_view word, TextStyle style, double width)
{
  TextStyle tight = style;
  tight.tracking = 0;
  const double plain = text.Width(word, tight);
  tight.tracking = 1;
  const double perUnit = text.Width(word, tight) - plain;
  if (plain + style.tracking * perUnit > width && perUnit > 0)
    style.tracking = std::fmax(0.0, (width - plain) / perUnit);
  return style;
}

void PaintKnobRow(const PaintContext& ctx, const ViewGeometry& g, const FaceplateSpec& spec)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  const bool edu = spec.eduView;
  PaintPanel(cr, g.knobPanels[0], 8);
  if (!edu)
    PaintPanel(cr, g.knobPanels[1], 8);

  const KnobLabels labels = LabelsOf(spec.character);
  for (int slot = 0; slot < 6; ++slot)
  {
    const Box knob = ToBox(GetKnobRect(slot, edu));
    const bool wideRow = !edu && slot >= 4;
    const LayoutPoint centre = GetKnobCentre(slot, edu);
    const double radius = 48.0 * GetKnobSizeFactor(slot, edu);
    PaintKnobWell(cr, centre.x, centre.y, radius, g.rowSwitches, std::size(g.rowSwitches));

    // The box sits two pixels inside the read-out's hit area, clear of the panel's edge.
    const Box readout = ToBox(GetValueReadoutRect(slot, edu));
    PaintInset(cr, readout.Inset(2, 0), 6);

    const char* label = labels.slots[slot].In(ctx.french);
    if (wideRow)
      text.Label(cr, label, type::kSmallCaps, {readout.l, knob.t + 1, readout.r, readout.t - 1});
    else
    {
      // Under the well, over the read-out: the band above the well belongs to the switches.
      const double x = GetColumnCentreX(slot, edu);
      const Box& panel = g.knobPanels[0];
      const double half = std::fmin((edu ? 149.0 : 136.0) * 0.5 - 6, std::fmin(x - panel.l, panel.r - x) - 8);
      const TextStyle style = FitTracking(text, label, type::kKnobLabel, 2 * half);
      const double wellBottom = centre.y + radius;
      text.Label(cr, label, style, {x - half, wellBottom + 1, x + half, readout.t - 1});
    }
  }

  // Knee selector: hard on the left half, soft on the right; the live switch lights one half.
  const Box& k = g.kneeBox;
  PaintInset(cr, k, 4);
  VLine(cr, std::round(k.MidX()) + 0.5, k.t + 4, k.b - 4, kSlateSoft);
  const TextStyle half{EWeight::kMedium, kMinTextSize, kGreyBlue, 0.0};
  text.Label(cr, texts::kKneeHard.In(ctx.french), half, {k.l + 2, k.t, k.MidX() - 2, k.b});
  text.Label(cr, texts::kKneeSoft.In(ctx.french), half, {k.MidX() + 2, k.t, k.r - 2, k.b});
  text.Label(cr, texts::kKnee.In(ctx.french), type::kSmallCaps, {k.l - 6, k.t - 16, k.r + 6, k.t - 3});
}

void PaintCharacter(const PaintContext& ctx, const ViewGeometry& g, const FaceplateSpec& spec)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  const bool edu = spec.eduView;
  if (edu)
    PaintPanel(cr, g.characterPanel, 8);
  text.Label(cr, texts::kCharacter.In(ctx.french), type::kSmallCaps, g.characterLabel, EAlign::kLeft);

  const Box& box = g.characterBox;
  PaintInset(cr, box, 8);
  // The menu's chevron is drawn live 15 px inside the right edge; the name's capitals are centred
  // on the chevron's height.
  const TextStyle name{EWeight::kBold, edu ? 22.0 : 16.0, kGold, 2.0};
  const double nameWidth = text.Width(NameOf(spec.character), name);
  const double y = g.characterChevronY;
  const Box nameBox{box.l + 16, y - 10, box.l + 16 + nameWidth, y + 10};
  if (nameBox.r > box.r - 30)
    text.Fail("the character's name runs into the menu chevron");
  text.Label(cr, NameOf(spec.character), name, nameBox, EAlign::kLeft);

  const Phrase& kind = KindOf(spec.character);
  if (edu)
  {
    const Box& sub = g.characterSubtitle;
    text.Label(cr, kind.In(ctx.french), TextStyle{EWeight::kMedium, 12.5, kOffWhite, 0}, {sub.l, sub.t, sub.r, sub.t + 18},
               EAlign::kLeft);
    const Phrase& second = spec.character == kCharacterClean ? texts::kCleanLine : texts::kCardHint;
    text.Label(cr, second.In(ctx.french), type::kBodyDim, {sub.l, sub.t + 22, sub.r, sub.t + 40}, EAlign::kLeft);
    if (spec.character != kCharacterClean)
      Chevron(cr, sub.l + text.Width(second.In(ctx.french), type::kBodyDim) + 8, sub.t + 31, 3, -90,
              kGreyBlueDim, 1.3);
  }
  else
    text.Label(cr, kind.In(ctx.french), TextStyle{EWeight::kMedium, 11.5, kGreyBlue, 0}, g.characterSubtitle,
               EAlign::kLeft);
}

// All positions scale with r, but the line widths do not, so the mark looks heavier when small.
void PaintBrandMark(cairo_t* cr, double cx, double cy, double r)
{
  StrokeCircle(cr, cx, cy, r, kGreyBlue, 1.3);
  // A stylised T over a Q's tail: the brand's mark.
  Line(cr, cx - r * 0.45, cy - r * 0.35, cx + r * 0.45, cy - r * 0.35, kGreyBlue, 1.4);
  Line(cr, cx, cy - r * 0.35, cx, cy + r * 0.45, kGreyBlue, 1.4);
  // The tail starts about 0.64 r from the centre and ends about 1.34 r away, so it crosses the
  // ring.
  Line(cr, cx + r * 0.45, cy + r * 0.45, cx + r * 0.95, cy + r * 0.95, kGold, 1.4);
}

void PaintFooter(const PaintContext& ctx, const ViewGeometry& g, bool edu)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  if (edu)
  {
    // Advice strip: dot, icon, strip image and badges are live; "LEARN" sits over the line that
    // marks an open detail page.
    // The panel follows the click zone, whose hover frame outlines it.
    PaintPanel(cr, g.advicePanel, 7);
    const Box underline = ToBox(kDetailUnderline);
    text.Label(cr, texts::kLearn.In(ctx.french), TextStyle{EWeight::kSemiBold, 10.0, kGreyBlue, 0.8},
               {underline.l - 4, underline.t - 19, underline.r + 4, underline.t - 5});
    // Brand.
    PaintBrandMark(cr, g.brand.l + 16, g.brand.MidY(), 9);
    text.Label(cr, texts::kBrand.In(ctx.french), TextStyle{EWeight::kSemiBold, 12, kGreyBlue, 3.2},
               {g.brand.l + 32, g.brand.t, g.brand.r, g.brand.b}, EAlign::kLeft);
  }
  else
  {
    // Only the mark at the brand's right end: the delta status appears live inside the brand zone.
    const Box mark{g.brand.r - 25, g.brand.MidY() - 10, g.brand.r - 5, g.brand.MidY() + 10};
    if (mark.l <= kDeltaStatusRect.R)
      text.Fail("the brand mark runs into the delta status");
    PaintBrandMark(cr, mark.MidX(), mark.MidY(), 10);
  }
}

} // namespace

void PaintFaceplate(const PaintContext& ctx, const FaceplateSpec& spec)
{
  cairo_t* cr = ctx.cr;
  const ViewGeometry g = MakeGeometry(spec.eduView);
  SetColour(cr, kDark);
  cairo_paint(cr);

  PaintHeader(ctx, g);
  if (spec.eduView)
    PaintHistoryPanel(ctx, g);
  PaintGrMeter(ctx, g);
  PaintTransferPanel(ctx, g, spec.wideRange);
  PaintLevelMeters(ctx, g);
  PaintKnobRow(ctx, g, spec);
  PaintCharacter(ctx, g, spec);
  PaintFooter(ctx, g, spec.eduView);
}

void PaintExpertPanel(const PaintContext& ctx, bool eduView)
{
  cairo_t* cr = ctx.cr;
  const auto& text = ctx.Text();
  const double h = GetFaceplateHeight(eduView);
  const double panelLeft = GetExpertPanelRect(eduView).L;
  SetColour(cr, kDark);
  cairo_paint(cr);
  // A seam against the faceplate.
  VLine(cr, 0.5, 0, h, kSlateSoft);

  // The faceplate's grid: 8 from the edges, with the tab's width kept free on the right.
  PaintPanel(cr, {8, 8, 232, 80}, 9);
  text.Label(cr, texts::kExpertTitle.In(ctx.french), TextStyle{EWeight::kSemiBold, 13, kOffWhite, 2.0},
             {28, 26, 220, 44}, EAlign::kLeft);
  text.Label(cr, texts::kExpertSubtitle.In(ctx.french), type::kBodyDim, {28, 48, 220, 64}, EAlign::kLeft);

  PaintPanel(cr, {8, 88, 232, h - 8}, 9);
  auto row = [&](int index) { return ToBox(kExpertRowRects[static_cast<size_t>(index)]); };

  // Detector source: a two-segment switch whose outline is drawn live.
  const Box source = row(0);
  text.Label(cr, texts::kDetectorSource.In(ctx.french), type::kSmallCaps, {source.l, 104, source.r, 120},
             EAlign::kLeft);
  FillRoundRect(cr, source, 6, kWell);
  const TextStyle segment{EWeight::kSemiBold, 10.0, kGreyBlue, 0.6};
  text.Label(cr, texts::kInternal.In(ctx.french), segment, {source.l + 4, source.t, source.MidX() - 4, source.b});
  text.Label(cr, texts::kExternal.In(ctx.french), segment, {source.MidX() + 4, source.t, source.r - 4, source.b});
  VLine(cr, std::round(source.MidX()) + 0.5, source.t + 8, source.b - 8, kSlateSoft);

  // Listen row: outline and lamp (18 px inside the right edge) are live.
  const Box listen = row(1);
  text.Label(cr, texts::kMonitor.In(ctx.french), type::kSmallCaps, {listen.l, 214, listen.r, 230}, EAlign::kLeft);
  FillRoundRect(cr, listen, 5, kWell);
  text.Label(cr, texts::kListen.In(ctx.french), segment, {listen.l + 12, listen.t, listen.r - 28, listen.b},
             EAlign::kLeft);
  text.Paragraph(cr, texts::kListenNote.In(ctx.french), TextStyle{EWeight::kRegular, 10.5, kGreyBlue, 0},
                 {listen.l, 292, listen.r, 372}, 14.5);

  const Box hpf = row(2);
  text.Label(cr, texts::kDetectorFilter.In(ctx.french), type::kSmallCaps, {hpf.l, 375, hpf.r, 391}, EAlign::kLeft);
  FillRoundRect(cr, hpf, 5, kWell);
  text.Label(cr, texts::kHighPass.In(ctx.french), segment, {hpf.l + 12, hpf.t, hpf.r - 28, hpf.b}, EAlign::kLeft);

  // Frequency knob: the face and its read-out box are drawn live.
  const LayoutPoint knob = GetExpertFrequencyKnobCentre(eduView);
  PaintKnobWell(cr, knob.x - panelLeft, knob.y, 48);
  text.Label(cr, texts::kFrequency.In(ctx.french), type::kKnobLabel, {40, 596, 206, 612});
  text.Label(cr, texts::kFrequencyRange.In(ctx.french), WithColour(type::kScale, kGreyBlueDim), {40, 614, 206, 626});
  text.Paragraph(cr, texts::kFilterNote.In(ctx.french), TextStyle{EWeight::kRegular, 10.5, kGreyBlue, 0},
                 {28, 644, 218, 724}, 14.5);
}

} // namespace talvern::artwork
