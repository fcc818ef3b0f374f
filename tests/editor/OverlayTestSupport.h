#pragma once

// What the tests of the teaching overlay share: a control of the opened editor by class.

#include "EditorControlLookup.h"
#include "EditorHarness.h"

#include <stdexcept>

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

} // namespace tqtest
