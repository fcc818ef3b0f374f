#pragma once

// Pure size arithmetic of the editor: base sizes of the views, the five user-interface scales and
// the tests that match a host window size to a scale. Everything here is free of IGraphics so the
// size logic can be checked without an editor.

#include "FloatToInt.h"

#include <array>

// The user-selectable editor scales; searches take the first entry that fits.
inline constexpr std::array<float, 5> kUIScales = {0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
inline constexpr float kDefaultUIScale = 0.85f;
inline constexpr float kMinUIScale = 0.5f;
inline constexpr float kMaxUIScale = 1.5f;

inline constexpr int kCompactViewWidth = 800;
inline constexpr int kCompactViewHeight = 800;
inline constexpr int kEduViewWidth = 1280;
inline constexpr int kEduViewHeight = 744;
inline constexpr int kExpertPanelWidth = 260;

// Base (unscaled) editor size of a view, with or without the expert panel.
int GetEditorBaseWidth(bool eduView, bool expertPanel);
int GetEditorBaseHeight(bool eduView);

// Clamps to kMinUIScale..kMaxUIScale with two comparisons, so NaN passes through unchanged;
// callers that store the result must refuse non-finite input first.
float ClampUIScale(float scale);

// Editor size in host pixels: base x scale truncated, then x screen scale truncated.
int ScaledEditorSize(int baseSize, float scale, float screenScale);

// True when (w, h) is within ss + 1 pixels of the base size of the view at scale s and screen scale ss.
bool ScaleFitsHostSize(int w, int h, float screenScale, float scale, bool eduView, bool expertPanel);

// The first of kUIScales that fits (w, h); else the proportional scale, clamped; 1.0 for bad input.
float FindScaleForHostSize(int w, int h, float screenScale, bool eduView, bool expertPanel);

// The host area is nowhere more than 4 pixels smaller than the editor and somewhere more than
// 4 pixels larger (all sizes in host pixels).
bool HostAreaExceedsEditor(int hostWidth, int hostHeight, int editorWidth, int editorHeight);
