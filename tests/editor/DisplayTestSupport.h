#pragma once

// What the tests of the faceplate's displays share: an editor of a view and character, the
// faceplate and its State, rings filled by hand, and colour probes that tolerate anti-aliasing.

#include "EditorHarness.h"

#include "editor/QuorvelFaceplate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace tqtest
{

inline EditorOptions DisplayView(bool edu, int character = kCompressorClean, float scale = 1.f)
{
  EditorOptions o;
  o.mEduView = edu;
  o.mCharacter = character;
  o.mScale = scale;
  return o;
}

inline QuorvelFaceplate& FaceplateOf(EditorHarness& editor)
{
  return *dynamic_cast<QuorvelFaceplate*>(editor.Graphics().GetControl(1));
}

inline talvern::tooltip_visual::State& StateOf(EditorHarness& editor) { return FaceplateOf(editor).GetSharedState(); }

// The gain-reduction ring holding these points, oldest first, with the write count they leave.
inline void FillGrHistory(TalvernQuorvel& plug, const std::vector<float>& grDb, float inputDb = -20.f)
{
  for (size_t i = 0; i < grDb.size(); ++i)
  {
    plug.mGrHistory[i % kGrHistorySize].grDb = grDb[i];
    plug.mGrHistory[i % kGrHistorySize].inputDb = inputDb;
  }
  plug.mGrHistoryWriteCount.store(static_cast<std::uint32_t>(grDb.size()));
}

inline int ColourDistance(const Rgba8& p, int r, int g, int b)
{
  return std::max({std::abs(p.r - r), std::abs(p.g - g), std::abs(p.b - b)});
}

// Pixels of an editor rectangle (device pixels at the editor's scale) within `tolerance` of a colour.
inline int CountNear(const EditorHarness& editor, const iplug::IRECT& r, int red, int green, int blue, int tolerance,
                     float scale = 1.f)
{
  int n = 0;
  for (int y = static_cast<int>(r.T * scale); y < static_cast<int>(r.B * scale); ++y)
    for (int x = static_cast<int>(r.L * scale); x < static_cast<int>(r.R * scale); ++x)
      n += ColourDistance(editor.Pixel(x, y), red, green, blue) <= tolerance ? 1 : 0;
  return n;
}

// Every pixel of an editor rectangle at scale 1, to compare two drawings of one place.
inline std::vector<Rgba8> RegionPixels(const EditorHarness& editor, const iplug::IRECT& r)
{
  std::vector<Rgba8> pixels;
  for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
      pixels.push_back(editor.Pixel(x, y));
  return pixels;
}

} // namespace tqtest
