#pragma once

// Builds the editor's controls on a freshly made graphics object; defined with the editor.
class TalvernQuorvel;
namespace iplug
{
class IGraphics;
}

void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics);

// The layout function the plug-in installs: runs LayoutEditor for its plug-in on the graphics
// object of each opening. Captures the plug-in pointer only and owns nothing.
struct LayoutLambda
{
  TalvernQuorvel* mPlug = nullptr;

  void operator()(iplug::IGraphics* graphics) const { LayoutEditor(mPlug, graphics); }
};
