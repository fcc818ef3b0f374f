#pragma once

// The editor-wide key handler, installed by the layout: the keys that the control under the mouse
// does not take. It feeds the inline value editor and passes everything else on to the host.

#include "QuorvelNumericEditor.h"

#include "framework/graphics/IKeyPress.h"

struct KeyHandlerLambda
{
  QuorvelNumericEditor* mEditor = nullptr; // owned by the graphics context, as the handler is

  // Key-down: the value editor's answer (false while it is closed). Key-up: taken exactly while a
  // value is being typed, so releases of typed keys never reach the host.
  bool operator()(const iplug::IKeyPress& key, bool isUp) const
  {
    if (mEditor == nullptr)
      return false;
    return isUp ? mEditor->IsOpen() : mEditor->OnKeyDown(0.f, 0.f, key);
  }
};
