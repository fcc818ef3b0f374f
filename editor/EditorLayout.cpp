// Builds the editor's controls on a fresh IGraphics.
class TalvernQuorvel;
namespace iplug
{
class IGraphics;
}

void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics);

void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics)
{
  (void)plug;
  (void)graphics;
}
