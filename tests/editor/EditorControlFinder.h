#pragma once

// Opens editors of a given view and finds the controls the layout attached, by class and (for bound controls) parameter, and reads
// the images they should show, so tests can compare what is drawn with the artwork itself.

#include "EditorHarness.h"

#include "editor/EditorImageLoader.h"
#include "framework/graphics/APIBitmap.h"
#include "framework/graphics/IGraphics.h"

namespace tqtest
{

// An editor of a view, character, language and scale.
inline EditorOptions ViewOptions(bool edu, int character = kCompressorClean, int language = kLanguageEnglish,
                                 float scale = 1.f)
{
  EditorOptions o;
  o.mEduView = edu;
  o.mCharacter = character;
  o.mLanguage = language;
  o.mScale = scale;
  return o;
}

// The first attached control of class T (bound to param, unless param is kNoParameter); null if none.
template <typename T>
T* FindControl(iplug::IGraphics& g, int param = iplug::kNoParameter)
{
  for (int i = 0; i < g.NControls(); ++i)
  {
    auto* control = dynamic_cast<T*>(g.GetControl(i));
    if (control != nullptr && (param == iplug::kNoParameter || control->GetParamIdx() == param))
      return control;
  }
  return nullptr;
}

template <typename T>
int FindControlIndex(iplug::IGraphics& g, int param = iplug::kNoParameter)
{
  T* control = FindControl<T>(g, param);
  for (int i = 0; i < g.NControls(); ++i)
    if (control != nullptr && g.GetControl(i) == control)
      return i;
  return -1;
}

// How many of the image's opaque pixels differ (by more than 2 in a channel) from what the editor
// shows at bounds: 0 when the image was drawn there, unscaled, at editor scale 1. Pixels of the
// image outside bounds are not counted (a control draws only inside its rectangle).
inline int CountImageMismatches(EditorHarness& editor, const iplug::IRECT& bounds, const char* name, bool english = true)
{
  const EditorImageLoader loader(editor.Graphics(), english);
  const iplug::IBitmap image = loader.Load(name);
  if (!image.IsValid())
    return -1;
  cairo_surface_t* surface = image.GetAPIBitmap()->GetSurface();
  int mismatches = 0;
  for (int y = 0; y < image.H() && static_cast<float>(y) < bounds.H(); ++y)
  {
    for (int x = 0; x < image.W() && static_cast<float>(x) < bounds.W(); ++x)
    {
      const Rgba8 want = SurfacePixel(surface, x, y);
      if (want.a != 255)
        continue;
      const Rgba8 got = editor.PixelAt(bounds.L + static_cast<float>(x) + 0.5f, bounds.T + static_cast<float>(y) + 0.5f);
      if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2)
        ++mismatches;
    }
  }
  return mismatches;
}

} // namespace tqtest
