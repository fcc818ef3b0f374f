/*
 * Loads four weights of one font family, shapes text with HarfBuzz and fills the glyph outlines
 * through Cairo. Measuring and drawing share Shape, so a width that passed a fit check is the
 * width that gets drawn. Label and Paragraph place text in a box and end in Draw, with Wrap
 * choosing the line breaks, and a text that doesn't fit ends in Fail, which throws. A destroyed
 * painter leaves its FreeType library in a shared list, which ShutDown frees after Cairo's caches
 * are emptied.
 */
#include "TextPainter.h"

#include "ArtworkError.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace talvern::artwork {

// FreeType and HarfBuzz each open the same file, which is why a glyph index from shaping can be
// handed to Cairo. The struct has no destructor of its own: ~TextPainter releases the handles, and
// the FreeType face belongs to the Cairo face.
struct TextPainter::Font
{
  FT_Face ftFace = nullptr;
  cairo_font_face_t* cairoFace = nullptr;
  hb_font_t* hbFont = nullptr;
  double unitsPerEm = 1000.0;
  double capHeight = 0.0; // font units
  double ascender = 0.0;  // font units
};

namespace {

// Indexed by EWeight, so the order must match the enum.
const char* const kInterFiles[] = {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                                   "Inter-Bold.otf"};
// Only two files serve four weights here: regular and medium share one, semi-bold and bold the
// other.
const char* const kDejaVuFiles[] = {"DejaVuSans.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                    "DejaVuSans-Bold.ttf"};
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";

// Cairo identifies user data by the address of its key, so the content of this variable doesn't
// matter.
cairo_user_data_key_t gFtFaceKey;

// Painters may be destroyed on different threads, so the shared list needs a lock.
std::mutex gRetiredMutex;
std::vector<void*> gRetiredLibraries;

// Cairo calls this when the last reference to its font face goes, which can be well after the
// painter's destructor.
void ReleaseFtFace(void* face)
{
  FT_Done_Face(static_cast<FT_Face>(face));
}

// A unit that belongs to the number before it, with its trailing punctuation.
bool IsUnitWord(std::string_view word)
{
  // "ms)." loses the full stop, then the bracket, and matches as "ms". A word of punctuation alone
  // becomes empty and matches no unit.
  while (!word.empty() && std::strchr(".,;:)", word.back()) != nullptr)
    word.remove_suffix(1);
  for (const char* unit : {"ms", "dB", "dBFS", "us", "µs", "Hz", "s", "%"})
    if (word == unit)
      return true;
  return false;
}

std::string Quoted(std::string_view text)
{
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  out.append(text);
  out.push_back('"');
  return out;
}

void SelectFont(cairo_t* cr, cairo_font_face_t* face, double size)
{
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Hinted metrics would round extents to whole pixels and no longer agree with the fractional
  // advances from HarfBuzz.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
}

// The glyphs' outlines filled where the shaping put them. Cairo's glyph cache would snap every
// glyph to a whole pixel, which spaces small capitals unevenly ("AC TIVE"); filled outlines keep
// the fractional positions.
void FillGlyphs(cairo_t* cr, const cairo_glyph_t* glyphs, int count)
{
  // Drops any path the caller left open, which would otherwise be filled along with the glyphs.
  // The path isn't part of what cairo_save keeps, so drawing text loses it for good.
  cairo_new_path(cr);
  cairo_glyph_path(cr, glyphs, count);
  cairo_fill(cr);
}

} // namespace

TextPainter::TextPainter(const std::string& fontDir)
{
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    throw ArtworkError("FreeType cannot be initialised");
  mLibrary = library;

  // The first file decides for all four weights, so the families never mix. If it exists but
  // another weight is missing, the constructor throws instead of falling back.
  bool useInter = std::filesystem::exists(std::filesystem::path(fontDir) / kInterFiles[0]);
  for (int w = 0; w < 4; ++w)
  {
    const std::filesystem::path path = useInter ? std::filesystem::path(fontDir) / kInterFiles[w]
                                                : std::filesystem::path(kDejaVuDir) / kDejaVuFiles[w];
    auto font = std::make_unique<Font>();
    if (FT_New_Face(library, path.c_str(), 0, &font->ftFace) != 0)
      throw ArtworkError("cannot load the font " + path.string());
    font->cairoFace = cairo_ft_font_face_create_for_ft_face(font->ftFace, FT_LOAD_NO_HINTING);
    // From here the Cairo face owns the FreeType face, and nothing else may free it.
    cairo_font_face_set_user_data(font->cairoFace, &gFtFaceKey, font->ftFace, ReleaseFtFace);

    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    font->unitsPerEm = hb_face_get_upem(face);
    font->hbFont = hb_font_create(face);
    // With the scale set to the em size, HarfBuzz reports positions in font units, and Shape turns
    // them into pixels. At 2048 units per em, an advance of 1024 at size 12 is 6 px.
    hb_font_set_scale(font->hbFont, int(font->unitsPerEm), int(font->unitsPerEm));
    // The font holds its own reference to the face, and the face to the blob, so the local
    // references can go.
    hb_face_destroy(face);
    hb_blob_destroy(blob);

    hb_position_t cap = 0, asc = 0;
    if (!hb_ot_metrics_get_position(font->hbFont, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap))
      cap = hb_position_t(font->unitsPerEm * 0.73);
    hb_ot_metrics_get_position(font->hbFont, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &asc);
    font->capHeight = cap;
    font->ascender = asc;
    mFonts.push_back(std::move(font));
  }
}

TextPainter::~TextPainter()
{
  for (auto& font : mFonts)
  {
    hb_font_destroy(font->hbFont);
    cairo_font_face_destroy(font->cairoFace); // releases the FreeType face with it
  }
  mFonts.clear();
  // Cairo's caches may still hold the faces, which need their library until ShutDown.
  std::lock_guard<std::mutex> lock(gRetiredMutex);
  gRetiredLibraries.push_back(mLibrary);
}

void TextPainter::ShutDown()
{
  // Must come before the libraries are freed: emptying the caches drops the last face references,
  // which runs ReleaseFtFace, and that needs a live library.
  cairo_debug_reset_static_data();
  std::lock_guard<std::mutex> lock(gRetiredMutex);
  for (void* library : gRetiredLibraries)
    FT_Done_FreeType(static_cast<FT_Library>(library));
  // With the list empty, another call finds no library to free twice.
  gRetiredLibraries.clear();
}

const TextPainter::Font& TextPainter::FontOf(EWeight weight) const
{
  return *mFonts[static_cast<size_t>(weight)];
}

// Returns the advance width in pixels and, when out is given, appends each glyph with its x from
// the start of the text. Empty text gives 0.
double TextPainter::Shape(std::string_view text, const TextStyle& style,
                          std::vector<ShapedGlyph>* out) const
{
  const Font& font = FontOf(style.weight);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, int(text.size()));
  // Direction, script and language are fixed, not guessed from the text, so a string of digits
  // alone is shaped under the same settings as words.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
  hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
  hb_shape(font.hbFont, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  const double scale = style.size / font.unitsPerEm;
  double x = 0.0;
  for (unsigned i = 0; i < count; ++i)
  {
    // After shaping, codepoint holds a glyph index, no longer a character.
    if (out)
      out->push_back({infos[i].codepoint, x + positions[i].x_offset * scale});
    x += positions[i].x_advance * scale;
    // Tracking goes between glyphs, not after the last one, so centred text isn't pushed to the
    // left. Three glyphs of 6 px with a tracking of 1 sit at 0, 7 and 14 and measure 20.
    if (i + 1 < count)
      x += style.tracking;
  }
  hb_buffer_destroy(buffer);
  return x;
}

double TextPainter::Width(std::string_view text, const TextStyle& style) const
{
  return Shape(text, style, nullptr);
}

double TextPainter::CapHeight(const TextStyle& style) const
{
  const Font& font = FontOf(style.weight);
  return font.capHeight * style.size / font.unitsPerEm;
}

double TextPainter::Ascent(const TextStyle& style) const
{
  const Font& font = FontOf(style.weight);
  return font.ascender * style.size / font.unitsPerEm;
}

void TextPainter::Draw(cairo_t* cr, std::string_view text, const TextStyle& style, double x,
                       double baseline, EAlign align) const
{
  if (style.size < kMinTextSize)
    Fail(Quoted(text) + " is drawn at " + std::to_string(style.size) + " px, under the " +
         std::to_string(kMinTextSize) + " px minimum");
  // Any hyphen right before a digit is refused, even inside a name such as "A-1". Writing i + 1 <
  // size() also keeps empty text from wrapping the unsigned size below zero.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '-' && std::isdigit(static_cast<unsigned char>(text[i + 1])))
      Fail(Quoted(text) + " uses a hyphen as a minus sign; the artwork's minus is U+2212");
  std::vector<ShapedGlyph> shaped;
  const double width = Shape(text, style, &shaped);
  if (align == EAlign::kCentre)
    x -= width * 0.5;
  else if (align == EAlign::kRight)
    x -= width;

  // Glyphs keep their fractional x for even spacing; the baseline goes to a whole pixel so that
  // the feet of the letters stay sharp.
  const double y = std::round(baseline);
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(shaped.size());
  for (const auto& g : shaped)
    glyphs.push_back({g.index, x + g.x, y});

  cairo_save(cr);
  SelectFont(cr, FontOf(style.weight).cairoFace, style.size);
  SetColour(cr, style.colour);
  FillGlyphs(cr, glyphs.data(), int(glyphs.size()));
  cairo_restore(cr);
}


void TextPainter::DrawFittedGlyph(cairo_t* cr, std::string_view character, const TextStyle& style,
                                  double cellCentreX, double baseline, double maxInkWidth) const
{
  std::vector<ShapedGlyph> shaped;
  Shape(character, style, &shaped);
  // Empty text, or a character that shapes to several glyphs, ends here.
  if (shaped.size() != 1)
    Fail(Quoted(character) + " is not a single glyph");
  cairo_save(cr);
  SelectFont(cr, FontOf(style.weight).cairoFace, style.size);
  cairo_glyph_t glyph{shaped[0].index, 0, 0};
  cairo_text_extents_t ink;
  cairo_glyph_extents(cr, &glyph, 1, &ink);
  // A blank glyph such as a space has no ink and draws nothing.
  if (ink.width > 0)
  {
    const double squeeze = ink.width > maxInkWidth ? maxInkWidth / ink.width : 1.0;
    // Moving the origin to the cell centre before scaling makes the squeeze work around that
    // centre.
    cairo_translate(cr, cellCentreX, baseline);
    cairo_scale(cr, squeeze, 1.0);
    // Puts the middle of the ink on the origin, in units before the squeeze. Ink 12 px wide with a
    // bearing of 1 gives x = -7, so it spans -6 to 6, and a limit of 9 squeezes that to -4.5 to
    // 4.5.
    glyph.x = -(ink.x_bearing + ink.width * 0.5);
    SetColour(cr, style.colour);
    FillGlyphs(cr, &glyph, 1);
  }
  cairo_restore(cr);
}

void TextPainter::Label(cairo_t* cr, std::string_view text, const TextStyle& style, const Box& box,
                        EAlign align) const
{
  const double width = Width(text, style);
  // The small tolerance lets a box built from Width itself pass despite rounding. Only the width
  // is checked, not the height.
  if (width > box.W() + 0.01)
    Fail(Quoted(text) + " is " + std::to_string(width) + " px wide, its box " + std::to_string(box.W()));
  // In a box from 0 to 20 with capitals 8 px high the baseline is 14, so they fill 6 to 14.
  const double baseline = box.MidY() + CapHeight(style) * 0.5;
  const double x = align == EAlign::kLeft ? box.l : align == EAlign::kRight ? box.r : box.MidX();
  Draw(cr, text, style, x, baseline, align);
}

std::vector<std::string> TextPainter::Wrap(std::string_view text, const TextStyle& style,
                                           double width) const
{
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= gives empty text one empty line, and a text ending in a line end a last empty one.
  while (start <= text.size())
  {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view paragraph = text.substr(start, end - start);

    // Words, with a unit kept on the line of its number ("450 ms" never breaks).
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < paragraph.size())
    {
      size_t space = paragraph.find(' ', pos);
      if (space == std::string_view::npos)
        space = paragraph.size();
      std::string word(paragraph.substr(pos, space - pos));
      pos = space + 1;
      if (word.empty())
        continue;
      // The joined word ends in the unit, not in a digit, so a second unit after it starts a word
      // of its own.
      if (!words.empty() && IsUnitWord(word) && !words.back().empty() &&
          std::isdigit(static_cast<unsigned char>(words.back().back())))
        words.back() += " " + word;
      else
        words.push_back(std::move(word));
    }

    std::string line;
    for (const std::string& word : words)
    {
      // Since each word fits alone, the line pushed below is never empty: an empty line always
      // accepts its first word.
      if (Width(word, style) > width + 0.01)
        Fail("the word " + Quoted(word) + " is wider than its box (" + std::to_string(width) + " px)");
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (Width(candidate, style) <= width + 0.01)
        line = candidate;
      else
      {
        lines.push_back(line);
        line = word;
      }
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

double TextPainter::ParagraphHeight(std::string_view text, const TextStyle& style, double width,
                                    double lineHeight) const
{
  const auto lines = Wrap(text, style, width);
  // The same sum as in Paragraph, and the two must change together, because callers build boxes
  // from this height. Three lines with capitals of 9 px, a line height of 16 and size 12 need 9 +
  // 32 + 3 = 44 px.
  return CapHeight(style) + (double(lines.size()) - 1.0) * lineHeight +
         style.size * 0.25;
}

double TextPainter::Paragraph(cairo_t* cr, std::string_view text, const TextStyle& style,
                              const Box& box, double lineHeight, EAlign align) const
{
  const auto lines = Wrap(text, style, box.W());
  // The first baseline sits one cap height below the top; descenders get a quarter em below
  // the last baseline.
  const double first = box.t + CapHeight(style);
  const double needed = CapHeight(style) + (double(lines.size()) - 1.0) * lineHeight + style.size * 0.25;
  if (needed > box.H() + 0.01)
    Fail(Quoted(text) + " needs " + std::to_string(lines.size()) + " lines (" +
         std::to_string(needed) + " px), its box has " + std::to_string(box.H()) + " px");
  const double x = align == EAlign::kLeft ? box.l : align == EAlign::kRight ? box.r : box.MidX();
  double y = first;
  for (const auto& line : lines)
  {
    // Draw rounds each baseline by itself while y stays exact, so rounding doesn't add up. A line
    // height of 15.5 from y 20 draws at 20, 36 and 51.
    Draw(cr, line, style, x, y, align);
    y += lineHeight;
  }
  // The loop has stepped once past the last line. Wrap returns at least one line, so the result is
  // never above the first baseline.
  return y - lineHeight;
}

void TextPainter::Fail(const std::string& what) const
{
  throw ArtworkError(mContext + ": " + what);
}

} // namespace talvern::artwork
