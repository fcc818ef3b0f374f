#pragma once

// Builds the editor's controls on a freshly made graphics object; defined with the editor.
class TalvernQuorvel;
namespace iplug
{
class IGraphics;
}

void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics);
