#pragma once

// The zone ring of the threshold-type knobs (Threshold, Peak Reduction, FET Drive, VCA Threshold):
// an arc from the start of the knob scale up to the detector level, each part coloured by how far
// it lies above or below the threshold. The knob smooths the level and decides whether it is live,
// and passes the level to draw; the ring keeps only its gradient's pixels from frame to frame.

namespace iplug
{
class IGraphics;
}

// (db + 60) / 60 clamped to 0..1; 0 for a result that is not finite (also for +infinity).
float DbToUnit(float db);

// Red, green and blue, 0..255, of the zone colour at level a dB for threshold t dB: pale green at
// -60 dB to green at the threshold, yellow 1.5 dB above it, orange at 3 dB, red from 6 dB. A
// threshold that is not finite counts as 0 dB, a level that is not a number as -60 dB.
struct ZoneColour
{
  float mR = 0.f;
  float mG = 0.f;
  float mB = 0.f;
};
ZoneColour ThresholdZoneColour(float levelDb, float thresholdDb);

// The FET character's fixed threshold in dB for a "FET Ratio" choice index (clamped to 0..4): the
// one its gain computer uses, from which the FET Drive knob's zone threshold is taken.
double FetThresholdDb(int ratioChoice);

// Draws the ring of radius editor units about (cx, cy): the background arc over the whole scale,
// then, when the level is above -60 dB, its glow, main and core strokes up to the level. False
// when the ring could not be drawn (no drawing context, a centre or radius that is not finite and
// positive, or no gradient); the background may then be drawn already, and the caller paints the
// zone fallback on top.
bool DrawThresholdZoneRing(iplug::IGraphics& g, float cx, float cy, float radius, float levelDb, float thresholdDb);
