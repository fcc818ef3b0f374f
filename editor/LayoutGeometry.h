#pragma once

// Where the knobs, their read-outs, the AUTO switches and the expert-panel rows sit in both views.
// Pure functions of the view flags in unscaled base coordinates: the layout, the controls' resize
// operations and the artwork generator all place things with these, so artwork and controls agree.
// Depends on IRECT and the editor sizes of core/EditorSize.h only.

#include "framework/graphics/IRECT.h"

#include <array>

// Compact-view centre x of the knob columns, by slot (0 to 5).
inline constexpr std::array<float, 6> kProColumnX = {65.f, 212.f, 350.f, 488.f, 625.f, 625.f};

// Expert-panel rows relative to the panel's left edge: external side-chain, listen, side-chain HPF.
inline constexpr std::array<iplug::IRECT, 3> kExpertRowRects = {
  iplug::IRECT(28.f, 126.f, 218.f, 169.f),
  iplug::IRECT(28.f, 236.f, 218.f, 279.f),
  iplug::IRECT(28.f, 397.f, 218.f, 439.f),
};

// Slots 0 to 5 are the knob row; 6 and 7 are the input and output gain zones above the meters.
inline constexpr int kNumKnobSlots = 8;
inline constexpr int kNumKnobRowSlots = 6;

// The knob slot of a parameter; indices outside the knob table come back unchanged.
int GetKnobSlot(int paramIdx);

// Knob rectangle of a slot (0 to 7); empty for any other slot.
iplug::IRECT GetKnobRect(int slot, bool eduView);

// A point in base coordinates: a centre, or the centre x and top y a centred text starts from.
struct LayoutPoint
{
  float x = 0.f;
  float y = 0.f;
  constexpr bool operator==(const LayoutPoint&) const = default;
};

// Centre of a knob's face (slots 0 to 5) or of a gain zone's dial (slots 6 and 7): the middle of
// the knob rectangle, 41 below its top in the knob row; the compact view's wide Makeup and Mix
// rows carry theirs 27 inside the left edge at mid-height. Other slots give (0, 0).
LayoutPoint GetKnobCentre(int slot, bool eduView);

// Size factor of a knob face (96 * factor pixels across) for slots 0 to 5; 0 for any other slot.
float GetKnobSizeFactor(int slot, bool eduView);

// Centre x and top y of the value text in a knob's read-out (slots 0 to 5); (0, 0) for any other.
LayoutPoint GetValueTextAnchor(int slot, bool eduView);

// Value read-out under a knob of the row (slots 0 to 5); empty for the gain zones and any other slot.
iplug::IRECT GetValueReadoutRect(int slot, bool eduView);

// AUTO switch above the knob of a slot; positions outside 0 to 5 use the nearest column.
iplug::IRECT GetAssistToggleRect(int position, bool eduView);

// Expert-panel row of a parameter: the panel sits right of the faceplate of the current view.
iplug::IRECT GetExpertRowRect(int paramIdx, bool eduView);

// The same, reading the view flag from the plug-in.
template <typename PlugT>
iplug::IRECT GetExpertRowRect(const PlugT* plug, int paramIdx)
{
  return GetExpertRowRect(paramIdx, plug != nullptr && static_cast<bool>(plug->mEduView));
}

// How far a column of the educational view moves in the compact view (0 in the educational view).
// Slots outside 0 to 5 use the nearest column.
float GetColumnOffset(int slot, bool eduView);

// Centre x of a knob column; compact-view slots 4 and above share the wide rows' read-out x.
float GetColumnCentreX(int slot, bool eduView);

// Vertical offset of a knob's own drawing between the views: the compact view's Mix row sits lower.
// QuorvelKnob's member of the same name forwards here with its parameter.
float GetKnobRowOffset(int paramIdx, bool eduView);
