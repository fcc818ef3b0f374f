#pragma once

// The rotary control of the continuous and stepped parameters. Seventeen exist at once, one per
// parameter, in eight slots: slots 4 to 7 always hold the same knob, slots 0 to 3 the knobs of the
// current character, stacked on one another. A knob whose parameter the character does not use
// draws nothing and is never hit, so the knobs of one slot take turns without moving.
//
// Besides editing its parameter, a knob reports what the user touches to the shared state and to
// the plug-in's advice focus, and around the threshold-type knobs it shows the detector level
// against the threshold (the zone ring).

#include "GlyphText.h"
#include "KnobImageCache.h"
#include "NumericEditorState.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IKnobControlBase.h"
#include "framework/graphics/IPopupMenu.h"

#include <cstdint>
#include <memory>

class TalvernQuorvel;

class QuorvelKnob : public iplug::igraphics::IKnobControlBase
{
public:
  // The bitmaps are the fallback faces: the wide view's, then the square view's, each with its
  // highlighted version.
  QuorvelKnob(const iplug::IRECT& bounds, TalvernQuorvel* plug, int paramIdx, const GlyphSets& glyphs,
              const iplug::IBitmap& knobWide, const iplug::IBitmap& knobHoverWide, const iplug::IBitmap& knobSquare,
              const iplug::IBitmap& knobHoverSquare, std::shared_ptr<talvern::tooltip_visual::State> state,
              std::shared_ptr<NumericEditorState> editorState);

  void Draw(iplug::IGraphics& g) override;
  // Always: the read-out, the zone ring and the hover look follow the plug-in every frame.
  bool IsDirty() override { return true; }
  bool IsHit(float x, float y) const override;

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const iplug::IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseOut() override;
  // The answer of mChoiceMenu: item i is knob position i of a stepped parameter.
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int valIdx) override;

  // Rectangle and drag bounds of the knob's slot in the current view.
  void OnResize() override;
  iplug::IRECT GetKnobDragBounds() override { return mTargetRECT; }

  // How far this knob's drawing moves down in the compact view.
  float GetKnobRowOffset() const;

  // The two states this knob shares with the other controls of the editor.
  talvern::tooltip_visual::State& GetSharedState() const { return *mState; }
  NumericEditorState& GetValueEntryState() const { return *mEditorState; }

  // The choice menu of the stepped parameters (FET Ratio, VCA Ratio, Attack and Release). Value
  // entry fills it in knob order (FET Ratio: "4:1", "8:1", "12:1", "20:1", "ALL") and opens it
  // with this knob as the receiver; a choice comes back to OnPopupMenuSelection.
  iplug::IPopupMenu mChoiceMenu;

private:
  int Slot() const;
  bool EduView() const;
  bool IsGainZone() const;
  bool Editable() const;
  // The advice focus follows every knob the user touches, except the gain zones.
  void Touch();
  void SetHover();
  // The gain zones' hover help shows for a second after a reset or a wheel step.
  void ShowTimedLabel();
  // Plain value of the parameter (0 before the knob is attached).
  double PlainValue() const;
  // Choices minus one of a stepped parameter, 0 for a continuous one.
  int StepCount() const;
  // Knob position 0..StepCount() of a stepped parameter's current choice.
  int StepPosition() const;
  // Normalised value of knob position p of a stepped parameter.
  double StepValue(int position) const;
  // The detector level shown by the zone ring: instant rise, 45 ms fall, -60 when no audio arrives.
  float UpdateZoneLevel();

  void DrawGainZone(iplug::IGraphics& g, float v);
  // Threshold in dB that the zone ring measures the level against.
  float ZoneThresholdDb() const;
  void DrawReadout(iplug::IGraphics& g, bool dashed, bool automatic, bool fetSlow);

  TalvernQuorvel* mPlug;
  GlyphSets mGlyphs;
  iplug::IBitmap mKnobBitmapWide;
  iplug::IBitmap mKnobHoverBitmapWide;
  iplug::IBitmap mKnobBitmapSquare;
  iplug::IBitmap mKnobHoverBitmapSquare;
  KnobImageCache mKnobCache;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  std::shared_ptr<NumericEditorState> mEditorState;
  bool mDragging = false;
  double mStepDragValue = 0.0;
  std::uint32_t mZoneHistoryCount = 0;
  double mZoneHistoryTime = 0.0;
  double mZoneDrawTime = 0.0;
  float mZoneLevelDb = -60.f;
};
