#include "core/EditorLayout.h"

// Builds the editor's controls on a fresh IGraphics.
void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics)
{
  (void)plug;
  (void)graphics;
}
