// snapshot: opens the editor with no window, draws one frame and writes it as a PNG.
//
//   snapshot [--view edu|compact] [--expert on|off] [--scale S] [--language en|fr|auto]
//            [--character clean|opto|fet|vca] [--out FILE.png]
//
// The plug-in object is built directly; the graphics factory and the layout function run as they
// do when a host opens the editor. The language is set for this run only: no preference file is
// written.

#include <cairo.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "core/LanguagePreference.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ResourceLookup.h"
#include "framework/plugin/IPlugConfig.h"

#if defined(TQ_SNAPSHOT_HAS_RESOURCES)
#include "resources/EmbeddedImages.h"
#endif

namespace
{
struct Options
{
  bool mEduView = false;
  bool mExpert = false;
  float mScale = 1.f;
  int mLanguage = kLanguageEnglish;
  int mCharacter = 0;
  std::string mOut = "snapshot.png";
};

void PrintUsage()
{
  std::fprintf(stderr,
               "usage: snapshot [--view edu|compact] [--expert on|off] [--scale 0.5..1.5]\n"
               "                [--language en|fr|auto] [--character clean|opto|fet|vca] [--out FILE.png]\n");
}

// Locale-independent: hosts and shells may run with a comma as decimal separator.
bool ParseFloat(const char* text, float& out)
{
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, out);
  return result.ec == std::errc() && result.ptr == end;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string key = argv[i];
    if (key == "--help" || key == "-h")
      return false;
    if (i + 1 >= argc)
      return false;
    const std::string value = argv[++i];
    if (key == "--view" && (value == "edu" || value == "compact"))
      o.mEduView = value == "edu";
    else if (key == "--expert" && (value == "on" || value == "off"))
      o.mExpert = value == "on";
    else if (key == "--scale")
    {
      if (!ParseFloat(value.c_str(), o.mScale) || !(o.mScale >= 0.5f && o.mScale <= 1.5f))
        return false;
    }
    else if (key == "--language" && (value == "en" || value == "fr" || value == "auto"))
      o.mLanguage = value == "en" ? kLanguageEnglish : value == "fr" ? kLanguageFrench : kLanguageAuto;
    else if (key == "--character")
    {
      const char* names[] = {"clean", "opto", "fet", "vca"};
      o.mCharacter = -1;
      for (int c = 0; c < 4; ++c)
        if (value == names[c])
          o.mCharacter = c;
      if (o.mCharacter < 0)
        return false;
    }
    else if (key == "--out" && !value.empty())
      o.mOut = value;
    else
      return false;
  }
  return true;
}

struct PlugDeleter
{
  void operator()(TalvernQuorvel* plug) const { plug->release(); }
};

int Run(const Options& o)
{
#if defined(TQ_SNAPSHOT_HAS_RESOURCES)
  iplug::SetResourceLookup(&FindEmbeddedImage);
#endif
  std::unique_ptr<TalvernQuorvel, PlugDeleter> plug(new TalvernQuorvel(iplug::InstanceInfo{}));
  plug->mEduView = o.mEduView;
  plug->mExpertPanelOpen = o.mExpert;
  plug->mUIScale = o.mScale;
  plug->mLanguage = o.mLanguage;
  plug->GetParam(kCompressorType)->Set(o.mCharacter);

  if (!plug->mMakeGraphicsFunc)
  {
    std::fprintf(stderr, "snapshot: the plug-in has no graphics factory\n");
    return 1;
  }
  std::unique_ptr<iplug::IGraphics> graphics(plug->mMakeGraphicsFunc());
  if (!graphics)
  {
    std::fprintf(stderr, "snapshot: the graphics factory made nothing\n");
    return 1;
  }
  // The opening sequence of a host's editor: graphics, layout, open; then one frame.
  plug->SetUI(graphics.get());
  if (plug->mLayoutFunc)
    plug->mLayoutFunc(graphics.get());
  plug->OnUIOpen();
  graphics->Draw();

  const cairo_status_t status = cairo_surface_write_to_png(graphics->GetSurface(), o.mOut.c_str());
  const int width = graphics->WindowWidth();
  const int height = graphics->WindowHeight();

  plug->OnUIClose();
  plug->SetUI(nullptr);
  graphics.reset();

  if (status != CAIRO_STATUS_SUCCESS)
  {
    std::fprintf(stderr, "snapshot: cannot write %s: %s\n", o.mOut.c_str(), cairo_status_to_string(status));
    return 1;
  }
  std::printf("%s %d x %d\n", o.mOut.c_str(), width, height);
  return 0;
}
} // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!ParseOptions(argc, argv, options))
  {
    PrintUsage();
    return 2;
  }
  try
  {
    return Run(options);
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "snapshot: %s\n", e.what());
    return 1;
  }
}
