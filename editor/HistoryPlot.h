#pragma once

// The rules of the educational view's history plots, shared by the faceplate's drawing and its
// tests: which ring slots hold the points to draw, and how each 10 ms slice of gain reduction is
// clamped, curtained and classed. Every threshold is a float compared with a float, as the points
// are stored, so that a slice of exactly 0.05 dB or a step of exactly 0.12 dB falls where it says.

#include <cstdint>

// The slot of point i (0 the oldest) of the `shown` newest points of a ring of `size` slots whose
// write count is `count`: (count - shown + i) mod size, in unsigned 32-bit arithmetic. `shown` is
// at most min(count, size), so nothing underflows. A count that wraps past 2^32 (the waveform's
// after about 248 days) restarts at 0 and the plot refills from the right, as after a reset.
inline std::uint32_t HistorySlot(std::uint32_t count, std::uint32_t shown, std::uint32_t i, std::uint32_t size)
{
  return (count - shown + i) % size;
}

// A slice's gain reduction as the plot draws it: clamped to 0..18 dB, not-a-number as 18.
float HistoryGrDb(float grDb);

// A waveform extreme as the plot draws it: clamped to -1..1, not finite as 0.
float HistoryWaveSample(float sample);

// Whether a slice hangs a curtain bar (above 0.05 dB), and its colour band: 0 up to 3 dB, 1 above
// 3, 2 above 6, 3 above 10.
bool HasCurtain(float grDb);
int CurtainBand(float grDb);

// The line from one slice to the next: rising (attack) when it climbs more than 0.12 dB to above
// 0.18 dB; falling (release) when it drops more than 0.015 dB from above 0.1 dB; else steady.
enum class EGrSegment
{
  kSteady,
  kRising,
  kFalling,
};
EGrSegment ClassifyGrSegment(float previousDb, float db);

// Which phases the line highlights for the control the user is on (pressed, else hovered): the
// attack or release controls of CLEAN, FET and VCA; never in OPTO, whose timing is its own.
enum class EGrHighlight
{
  kNone,
  kAttack,
  kRelease,
};
EGrHighlight GrHighlightFor(int activeId, bool opto);
