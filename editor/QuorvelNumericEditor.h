#pragma once

// The one inline value editor of the editor: a full-window control that, while value entry is open,
// draws the entry box over a knob's read-out, takes every key and click, and sends the typed value
// to the knob's parameter as one whole gesture. Closed, it is not hit and draws nothing.

#include "GlyphText.h"
#include "NumericEditorState.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IControl.h"

#include <memory>

class QuorvelNumericEditor : public iplug::igraphics::IControl
{
public:
  QuorvelNumericEditor(const iplug::IRECT& bounds, const GlyphSets& glyphs,
                       std::shared_ptr<talvern::tooltip_visual::State> state,
                       std::shared_ptr<NumericEditorState> editorState);

  // With the left button while open: a click in the box selects everything; a click elsewhere
  // commits a text that parses and cancels any other, never leaving a red frame.
  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::IMouseMod& mod) override { OnMouseDown(x, y, mod); }
  // Editing keys, Enter and Escape; false at once when closed (the key goes on to the host), true
  // for every key while open.
  bool OnKeyDown(float x, float y, const iplug::IKeyPress& key) override;
  // Key releases are swallowed exactly while open.
  bool OnKeyUp(float x, float y, const iplug::IKeyPress& key) override;
  // Hit everywhere while open, so no click reaches the controls below; nowhere while closed.
  bool IsHit(float x, float y) const override;
  // A resize cancels typing; the control then covers the whole editor again.
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsDirty() override;

  /** Parses the text; on failure the frame turns red and the box stays open. Otherwise closes and
   *  sends the value to the knob's parameter as one gesture (nothing once it is locked). */
  void Commit();
  /** Closes with nothing sent and gives the keyboard focus back to the host. */
  void Cancel();

  bool IsOpen() const { return mEditorState->mKnob != nullptr; }
  const NumericEditorState& EditorState() const { return *mEditorState; }
  const talvern::tooltip_visual::State& SharedState() const { return *mState; }

private:
  GlyphSets mGlyphs;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
  std::shared_ptr<NumericEditorState> mEditorState;
};
