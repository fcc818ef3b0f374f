#include "core/EditorLayout.h"

#include "EmbeddedImageLookup.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/IGraphics.h"

// Builds the editor's controls on a fresh IGraphics.
void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics)
{
  (void)plug;
  if (!graphics)
    return;
  // Every image of the opening is loaded by name from the module's own bytes.
  InstallEmbeddedImageLookup();
  graphics->EnableMouseOver(true);
  graphics->SetScaleConstraints(0.5f, 1.5f);
  graphics->AttachPanelBackground(iplug::IColor(255, 12, 17, 23));
}
