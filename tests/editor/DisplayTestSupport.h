#pragma once

// What the tests and the benchmarks of the faceplate's displays share: the faceplate and its State,
// rings filled by hand or turned on by a tick, drum bursts to play through the plug-in, and colour
// probes that tolerate anti-aliasing.

#include "EditorControlLookup.h"
#include "EditorHarness.h"
#include "ImageMismatches.h"
#include "EditorHarness.h"

#include "editor/QuorvelFaceplate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace tqtest
{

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

// One 10 ms tick without audio: the rings turn on by a gain-reduction point and two waveform points
// (the oldest come round as the newest) and the live values follow the newest point, so that a
// benchmark's displays move from frame to frame as they do while audio plays.
inline void TurnHistories(TalvernQuorvel& plug)
{
  const std::uint32_t n = plug.mGrHistoryWriteCount.load() + 1u;
  plug.mGrHistoryWriteCount.store(n, std::memory_order_release);
  plug.mWaveformWriteCount.store(plug.mWaveformWriteCount.load() + 2u, std::memory_order_release);
  const GrHistoryPoint& newest = plug.mGrHistory[(n - 1u) % kGrHistorySize];
  plug.mCurrentGrDb = newest.grDb.load();
  plug.mDetectorEnvelopeDb = newest.inputDb.load();
  plug.mDetectorPeakDb = newest.inputDb.load() + 20.f;
}

// A drum loop: a kick every 375 ms and a snare between them, with quiet between the hits, so that
// the compressor attacks, releases and rests in turn.
inline EditorHarness::Channels DrumBursts(double sampleRate, double seconds)
{
  const size_t frames = static_cast<size_t>(std::max(0.0, sampleRate * seconds));
  std::vector<double> wave(frames);
  std::uint32_t noise = 1u;
  for (size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / sampleRate;
    const double beat = std::fmod(t, 0.375);
    const double kick =
      std::sin(2.0 * std::numbers::pi * (60.0 + 120.0 * std::exp(-beat / 0.02)) * beat) * std::exp(-beat / 0.06);
    noise = noise * 1664525u + 1013904223u;
    const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    const double snare = white * 0.6 * std::exp(-std::fmod(t + 0.1875, 0.75) / 0.04);
    wave[i] = 0.9 * (0.8 * kick + snare);
  }
  return EditorHarness::Channels(2, wave);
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

} // namespace tqtest
