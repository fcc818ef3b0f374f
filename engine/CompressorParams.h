#pragma once

// Per-block settings records. The block processing fills them from the parameters' plain values
// and hands them to CompressorEngine::PrepareBlock; every character clamps what it uses.

// The common settings: all of them drive CLEAN; OPTO, FET and VCA take bypass, delta, mix,
// makeup, input gain and output gain from them.
struct CleanParams
{
  double thresholdDb = -10.0;
  double ratio = 3.0;
  double attackMs = 10.0;
  double releaseMs = 80.0;
  double makeupDb = 0.0;
  bool bypass = false;
  bool delta = false;
  bool softKnee = false;
  double mix = 1.0; // "Dry / Wet" as a fraction 0..1
  bool autoMakeup = false;
  bool autoRelease = false;
  double inputGainDb = 0.0;
  double outputGainDb = 0.0;
};

struct FetParams
{
  double driveDb = -8.0;
  int ratio = 1; // EFetRatio index: 0 "12:1", 1 "4:1", 2 "8:1", 3 "20:1", 4 "ALL"
  double attackUs = 400.0;
  double releaseMs = 250.0;
  bool slowAttack = false;
};

struct VcaParams
{
  double thresholdDb = -7.0;
  int ratio = 0;   // EVcaRatio index: 0 "2:1", 1 "4:1", 2 "10:1"
  int attack = 4;  // EVcaAttack index: 0.1, 0.3, 1, 3, 10, 30 ms
  int release = 1; // EVcaRelease index: 100, 300, 600, 1200 ms
  bool autoRelease = false;
};
