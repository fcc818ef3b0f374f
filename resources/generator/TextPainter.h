#pragma once

#include "PaintKit.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvern::artwork {

enum class EWeight
{
  kRegular,
  kMedium,
  kSemiBold,
  kBold,
};

enum class EAlign
{
  kLeft,
  kCentre,
  kRight,
};

/// The smallest text the artwork draws, in pixels at 100 %.
inline constexpr double kMinTextSize = 10.0;

struct TextStyle
{
  EWeight weight = EWeight::kRegular;
  double size = 12.0;
  Rgba colour = palette::kGreyBlue;
  double tracking = 0.0; ///< extra pixels after every glyph (letter spacing)
};

/// Shapes UTF-8 text with HarfBuzz (kerning on) and draws it through Cairo's FreeType back end
/// with grey-scale anti-aliasing and no hinting, from font files named by path so every machine
/// draws the same pixels. Every layout call checks that the text fits its box and throws
/// ArtworkError when it does not: a text is never shrunk or clipped silently. Drawing also refuses
/// text under kMinTextSize and a hyphen used as a minus sign (the artwork's minus is U+2212).
/// Not thread-safe: each worker thread owns its own painter.
class TextPainter
{
public:
  explicit TextPainter(const std::string& fontDir);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  /// Releases what Cairo's font caches still hold of every painter's fonts. Call once, after
  /// every painter is destroyed and no thread draws any more.
  static void ShutDown();

  /// Names the image being drawn, for error messages.
  void SetContext(std::string context) { mContext = std::move(context); }
  const std::string& Context() const { return mContext; }

  double Width(std::string_view text, const TextStyle& style) const;
  double CapHeight(const TextStyle& style) const;
  double Ascent(const TextStyle& style) const;

  /// Draws one line with its baseline at y (rounded to a whole pixel); x is the left edge, the
  /// centre or the right edge, kept fractional so that glyphs sit where the shaping puts them.
  void Draw(cairo_t* cr, std::string_view text, const TextStyle& style, double x, double baseline,
            EAlign align = EAlign::kLeft) const;

  /// One line whose capitals are centred vertically in the box; throws when wider than the box.
  void Label(cairo_t* cr, std::string_view text, const TextStyle& style, const Box& box,
             EAlign align = EAlign::kCentre) const;

  /// Breaks the text at spaces (and at explicit line ends) into lines no wider than width;
  /// throws when a single word is wider.
  std::vector<std::string> Wrap(std::string_view text, const TextStyle& style, double width) const;

  /// Wrapped text laid into the box from its top, the first baseline one ascent below the top;
  /// throws when the lines need more height than the box has. Returns the y of the last baseline.
  double Paragraph(cairo_t* cr, std::string_view text, const TextStyle& style, const Box& box,
                   double lineHeight, EAlign align = EAlign::kLeft) const;

  /// Height that Paragraph needs for the text at that width.
  double ParagraphHeight(std::string_view text, const TextStyle& style, double width,
                         double lineHeight) const;

  /// One character of a glyph strip: its ink is centred on cellCentreX, squeezed horizontally
  /// when wider than maxInkWidth, and sits on the baseline.
  void DrawFittedGlyph(cairo_t* cr, std::string_view character, const TextStyle& style, double cellCentreX,
                       double baseline, double maxInkWidth) const;

  [[noreturn]] void Fail(const std::string& what) const;

private:
  struct Font;
  struct ShapedGlyph
  {
    unsigned index;
    double x;
  };
  const Font& FontOf(EWeight weight) const;
  double Shape(std::string_view text, const TextStyle& style, std::vector<ShapedGlyph>* out) const;

  std::vector<std::unique_ptr<Font>> mFonts;
  void* mLibrary = nullptr;
  std::string mContext;
};

} // namespace talvern::artwork
