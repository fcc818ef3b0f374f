#pragma once

// The small AUTO switches above the Release and Makeup knobs: Auto Release and Auto Makeup (CLEAN
// only; veiled in the other characters) and VCA Auto Release, which takes Auto Release's place
// in VCA. Left button only; a click is one whole host edit.

#include "EditorAssets.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class AssistToggle : public iplug::igraphics::IControl
{
public:
  // position is the knob slot the switch sits above (GetAssistToggleRect).
  AssistToggle(TalvernQuorvel* plug, int paramIdx, int position, const EditorAssets& assets,
               std::shared_ptr<talvern::tooltip_visual::State> state);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;
  bool IsDirty() override { return true; }

  // Drawn and hit in the current character: Auto Release in all but VCA, VCA Auto Release in VCA
  // only, Auto Makeup always.
  bool IsShown() const;
  // A click changes it: VCA Auto Release in VCA, the other two in CLEAN only.
  bool IsActive() const;

private:
  TalvernQuorvel* mPlug;
  int mParam;
  int mPosition;
  EditorAssets mAssets;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
