#include "core/EditorLayout.h"

#include "EmbeddedImageLookup.h"

// Builds the editor's controls on a fresh IGraphics.
void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics)
{
  (void)plug;
  (void)graphics;
  // Every image of the opening is loaded by name from the module's own bytes.
  InstallEmbeddedImageLookup();
}
