#pragma once

// Finds the layout's controls by class and by parameter, for tests that drive one control among
// the sixty.

#include "framework/graphics/IGraphics.h"

#include <vector>

namespace tqtest
{

// The attached controls of class T, in attach order.
template <typename T>
std::vector<T*> FindControls(const iplug::IGraphics& g)
{
  std::vector<T*> found;
  for (int i = 0; i < g.NControls(); ++i)
    if (auto* c = dynamic_cast<T*>(g.GetControl(i)))
      found.push_back(c);
  return found;
}

// The first attached control of class T, or null.
template <typename T>
T* FindControl(const iplug::IGraphics& g)
{
  const std::vector<T*> found = FindControls<T>(g);
  return found.empty() ? nullptr : found.front();
}

// The first attached control of class T bound to param; null when there is none.
template <typename T>
T* FindBoundControl(const iplug::IGraphics& g, int param)
{
  for (T* control : FindControls<T>(g))
    if (control->GetParamIdx() == param)
      return control;
  return nullptr;
}

// Where control sits in the attach order; -1 when it is not attached.
inline int AttachIndex(const iplug::IGraphics& g, const iplug::IControl* control)
{
  for (int i = 0; i < g.NControls(); ++i)
    if (g.GetControl(i) == control)
      return i;
  return -1;
}

} // namespace tqtest
