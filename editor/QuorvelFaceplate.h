#pragma once

// The control that paints the whole faceplate: the background of the shown character, view and
// curve range, and on it every live display of the editor: the level meters, the gain-reduction
// meter, and (each in a file of its own) the histories, the transfer curve and the advice strip.
// It ignores the mouse and redraws every frame; it keeps no state between frames.

#include "EditorAssets.h"
#include "GlyphText.h"
#include "PlotRaster.h"
#include "SharedEditorImages.h"
#include "TooltipVisualState.h"

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

#include <memory>

class TalvernQuorvel;

class QuorvelFaceplate : public iplug::igraphics::IControl
{
public:
  QuorvelFaceplate(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& faceplate,
                   const iplug::IBitmap& faceplateWide, const iplug::IBitmap& faceplatePro,
                   const iplug::IBitmap& faceplateProWide, const HelpStrips& helpStrips, const GlyphSets& glyphs,
                   const EditorAssets& assets, std::shared_ptr<talvern::tooltip_visual::State> state);

  // The faceplate of the current view: (0, 0, 1280, 744) or (0, 0, 800, 800).
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  // Always: the meters move with the audio.
  bool IsDirty() override { return true; }

  // The four level bars with their recent-peak markers and read-outs.
  void DrawLevelMeters(iplug::IGraphics& g);
  // One bar of 98 segments at origin x, lit up to levelDb.
  void DrawLevelMeterBar(iplug::IGraphics& g, int x, float levelDb);
  // The vertical gain-reduction meter with its leading edge and read-out.
  void DrawGRMeter(iplug::IGraphics& g);

  // ---- The displays: declared here, each defined in a file of its own -----------------------------
  // (the gain-reduction and waveform histories, the transfer curve and the advice strip; Draw calls
  //  them in its marked block)

  // Educational view (QuorvelFaceplateHistories.cpp): the waveform history, then over it the
  // gain-reduction curtain and line of the last 3 s, with the recent peak read-out.
  void DrawGRHistory(iplug::IGraphics& g);
  // The envelope of the input in 5 ms slices; called by DrawGRHistory only.
  void DrawWaveformHistory(iplug::IGraphics& g);

  // Both views (QuorvelFaceplateTransferView.cpp): the shown character's static curve over 30 or
  // 60 dB, its shading, the lit operating range with its dot, the settings and GR labels.
  void DrawTransferView(iplug::IGraphics& g);
  // Compact view: 3 s of input level and gain reduction behind the curve, in rect over the axis
  // range lo..hi dB; drawn into the transfer view's PlotRaster drawing, which the view begins
  // before and composites after.
  void DrawTransferTrail(iplug::IGraphics& g, const iplug::IRECT& rect, double lo, double hi);

  // Educational view, last (QuorvelFaceplateAdviceStrip.cpp): the advice line, its status dot and
  // the alert badges; writes the advice page and the alert flags into the shared State.
  void DrawAdviceStrip(iplug::IGraphics& g);
  // One alert badge in rect, outlined more strongly while its detail page is open.
  void DrawAlertBadge(iplug::IGraphics& g, const iplug::IRECT& rect, const iplug::IBitmap& image, int page);
  // The editor's shared State the displays read and write (tests and tools look at it too).
  talvern::tooltip_visual::State& GetSharedState() const { return *mState; }

private:
  // The pixels the plots draw their bars and strokes into before they go onto the frame; kept
  // only so that no frame allocates, nothing of one frame shows in the next.
  PlotRaster mPlotRaster;

public:
  // ---- end of the displays -------------------------------------------------------------------------

  // The background drawn now: by character ("Compressor Type" truncated), view and curve range.
  const iplug::IBitmap& GetBackground() const;

private:
  bool EduView() const;
  // The compact view's status image while Delta is on and Bypass off.
  void DrawDeltaStatus(iplug::IGraphics& g);

  TalvernQuorvel* mPlug;
  iplug::IBitmap mFaceplate;
  iplug::IBitmap mFaceplateWide;
  iplug::IBitmap mFaceplatePro;
  iplug::IBitmap mFaceplateProWide;
  HelpStrips mHelpStrips;
  GlyphSets mGlyphs;
  EditorAssets mAssets;
  std::shared_ptr<talvern::tooltip_visual::State> mState;
};
