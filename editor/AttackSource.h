#pragma once

// The attack-by-source button above the Attack knob: a menu of instruments, each with the attack
// time that suits it, that sets the Attack knob as one whole host edit. It works while Attack is
// editable (CLEAN); in the other characters it is veiled and opens nothing.

#include "EditorAssets.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

#include <memory>

class QuorvelKnob;
class TalvernQuorvel;

class AttackSource : public iplug::igraphics::IControl
{
public:
  // attackKnob is the knob bound to Attack, which the choice sets (not owned; the graphics object
  // owns both and destroys them together).
  AttackSource(const iplug::IRECT& bounds, TalvernQuorvel* plug, QuorvelKnob* attackKnob,
               const EditorAssets& assets, std::shared_ptr<talvern::tooltip_visual::State> state);

  // Left button, while Attack is editable: opens the menu (nothing checked). Sends nothing.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::IGraphics& g) override;
  bool IsDirty() override { return true; }

  const iplug::IPopupMenu& GetMenu() const { return mMenu; }

private:
  bool AttackEditable() const;

  TalvernQuorvel* mPlug;
  QuorvelKnob* mAttackKnob;
  EditorAssets mAssets;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  iplug::IPopupMenu mMenu;
};
