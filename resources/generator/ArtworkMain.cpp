// Draws every image of the editor in English and French and writes them as PNG files, with a
// manifest that lists the file of each full image name. Any text that does not fit its box fails
// the run, so the build never ships clipped artwork.
//
// Usage: tq_artwork_generator <output dir> <font dir> <manifest file>

#include "ArtworkError.h"
#include "ImageCatalogue.h"
#include "PngWriter.h"
#include "TextPainter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace talvern::artwork;

// Draws one image on a cairo surface of its own and returns it as PNG bytes. The surface and the
// context are released whether the function returns or throws.
std::vector<unsigned char> Render(const ImageSpec& spec, const TextPainter& text, bool french)
{
  cairo_surface_t* surface =
    cairo_image_surface_create(spec.rgb ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, spec.width, spec.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  std::vector<unsigned char> png;
  try
  {
    spec.paint(PaintContext{cr, spec.width, spec.height, &text, french});
    // Cairo drawing calls do not report errors themselves; the first failure sticks in the
    // context. One check after painting therefore covers the whole drawing, and it has to come
    // before encoding.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
      throw ArtworkError(spec.name + ": " + cairo_status_to_string(cairo_status(cr)));
    png = EncodePng(surface);
  }
  catch (...)
  {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return png;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 4)
  {
    std::fprintf(stderr, "usage: %s <output dir> <font dir> <manifest file>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  const std::string fontDir = argv[2];
  const std::filesystem::path manifestPath = argv[3];
  std::filesystem::create_directories(outDir);

  const std::vector<ImageSpec> catalogue = BuildImageCatalogue();
  std::atomic<size_t> next{0};
  std::mutex errorMutex;
  std::vector<std::string> errors;

  auto work = [&]() {
    try
    {
      // Each worker has its own painter. If the constructor throws, the outer catch records the
      // error and this worker draws nothing, while the others go on.
      TextPainter text(fontDir);
      // The shared counter hands out each index once, so no image goes to two workers. A worker
      // stops when its index reaches the catalogue size.
      for (size_t i = next++; i < catalogue.size(); i = next++)
      {
        const ImageSpec& spec = catalogue[i];
        for (int language = 0; language < 2; ++language)
        {
          const bool french = language == 1;
          text.SetContext(FullImageName(spec.name, french));
          // A failure here costs only the current picture: the message is kept and the loop moves
          // on, so one run can report several errors.
          try
          {
            const std::vector<unsigned char> png = Render(spec, text, french);
            WriteFile((outDir / FullImageName(spec.name, french)).string(), png);
            if (spec.neutral)
            {
              // One picture under both names.
              WriteFile((outDir / FullImageName(spec.name, true)).string(), png);
              break;
            }
          }
          catch (const std::exception& e)
          {
            std::lock_guard<std::mutex> lock(errorMutex);
            errors.push_back(e.what());
          }
        }
      }
    }
    catch (const std::exception& e)
    {
      std::lock_guard<std::mutex> lock(errorMutex);
      errors.push_back(e.what());
    }
  };

  // hardware_concurrency may return 0 when the number is unknown; the clamp then gives one worker.
  // With 32 hardware threads it gives 16.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i)
    threads.emplace_back(work);
  for (auto& t : threads)
    t.join();
  // Runs after the joins, when the painters local to the workers are already destroyed.
  TextPainter::ShutDown();

  if (!errors.empty())
  {
    // Workers finish in varying order; sorting gives the same list of errors from run to run.
    std::sort(errors.begin(), errors.end());
    for (const auto& e : errors)
      std::fprintf(stderr, "artwork: %s\n", e.c_str());
    std::fprintf(stderr, "artwork: %zu image(s) failed\n", errors.size());
    return 1;
  }

  std::vector<std::string> names;
  for (const auto& spec : catalogue)
  {
    names.push_back(FullImageName(spec.name, false));
    names.push_back(FullImageName(spec.name, true));
  }
  std::sort(names.begin(), names.end());
  std::ofstream manifest(manifestPath, std::ios::binary | std::ios::trunc);
  for (const auto& name : names)
    manifest << name << '\t' << (outDir / name).string() << '\n';
  // Closing flushes the buffer, so a late write error, such as a full disk, shows in the stream
  // state tested next.
  manifest.close();
  if (!manifest)
  {
    std::fprintf(stderr, "artwork: cannot write %s\n", manifestPath.c_str());
    return 1;
  }
  return 0;
}
