#pragma once

// What the tests of the teaching overlay share: a control of the opened editor by class, and the
// pixels of a rectangle to compare two frames of the same place.

#include "EditorControlLookup.h"
#include "EditorHarness.h"

#include <stdexcept>
#include <vector>

namespace tqtest
{

// The first attached control of class T; a test without it cannot go on.
template <typename T>
T& Attached(EditorHarness& editor)
{
  T* control = FindControl<T>(editor.Graphics());
  if (control == nullptr)
    throw std::runtime_error("the layout attached no such control");
  return *control;
}

// Every pixel of an editor rectangle drawn at scale 1.
inline std::vector<Rgba8> Region(const EditorHarness& editor, const iplug::IRECT& r)
{
  std::vector<Rgba8> pixels;
  for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
      pixels.push_back(editor.Pixel(x, y));
  return pixels;
}

} // namespace tqtest
