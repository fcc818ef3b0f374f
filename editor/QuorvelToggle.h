#pragma once

// The Bypass, Delta and Soft Knee switches. Bypass and Delta are image buttons that flip on every
// click; Soft Knee is the two-half knee selector printed on the faceplate, where a click picks the
// half it lands on. All three take any mouse button, write the hover and press ids and the advice
// focus, and send their value alone: the press that carries it holds the host gesture open.

#include "EditorAssets.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class QuorvelToggle : public iplug::igraphics::IControl
{
public:
  QuorvelToggle(const iplug::IRECT& bounds, TalvernQuorvel* plug, int paramIdx,
                std::shared_ptr<talvern::tooltip_visual::State> state, const EditorAssets& assets);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  // The rectangle of the current view; Delta is hidden in the compact view.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  // Not while hidden (Delta in the compact view) or with an empty rectangle; a veiled Soft Knee
  // is still hit, so that its hover help can explain it.
  bool IsHit(float x, float y) const override;
  // Delta follows Bypass and Soft Knee the character, so both redraw every frame.
  bool IsDirty() override;

  // The editor's shared hover, press and page state, as this switch sees it.
  talvern::tooltip_visual::State& GetSharedState() { return *mState; }

private:
  bool EduView() const;
  bool IsOn() const;
  // Delta exists only in the educational view.
  bool IsShown() const;
  // Soft Knee outside CLEAN: veiled and deaf to clicks.
  bool IsKneeFixed() const;
  void DrawKnee(iplug::IGraphics& g);
  void DrawButton(iplug::IGraphics& g);

  TalvernQuorvel* mPlug;
  int mParam;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  EditorAssets mAssets;
};
