#pragma once

// The model behind the transfer-curve view: the shown character's static curve, evaluated with
// the engine's own curve functions and tables on the parameters as they stand, where that curve
// starts to bend, the stretches of it that the signal is using now, and the settings label over
// the plot. Read afresh every frame; the view (QuorvelFaceplateTransferView.cpp) draws it.

#include "engine/CompressorParams.h"

#include <array>
#include <cstddef>

class TalvernQuorvel;

class TransferCurve
{
public:
  // Reads the character ("Compressor Type" truncated: 3 VCA, 2 FET, 1 OPTO, anything else CLEAN)
  // and its settings.
  explicit TransferCurve(const TalvernQuorvel& plug);

  // ECompressorType of the curve (CLEAN for any value outside 1..3).
  int Character() const { return mCharacter; }

  // Gain reduction in positive dB at input level levelDb, the same number the engine computes.
  double GainReductionDb(double levelDb) const;

  // Where the curve starts to bend: CLEAN's threshold; OPTO 6 - 0.72 x Peak Reduction (0..100);
  // FET and VCA their threshold less half their knee (the FET threshold moved down by the drive,
  // the VCA one clamped to -60..0 and offset by its ratio's row).
  double ThresholdDb() const { return mThresholdDb; }

private:
  int mCharacter;
  double mThresholdDb;
  double mCleanThresholdDb = 0.0;
  double mCleanRatio = 1.0;
  bool mCleanSoftKnee = false;
  double mPeakReductionPercent = 0.0;
  FetParams mFet;
  VcaParams mVca;
};

// Whether the view shades the gain reduction of a sample: more than 0.012 dB, compared as the float
// the threshold is.
bool ShadesGainReduction(double grDb);

// The lit stretches of the curve for an operating level (dBFS) against the threshold: below the
// threshold from -60 up to the level or the threshold, whichever is lower, and above it from the
// threshold up to the level. Both ends are clamped to -60..0; a level that is not finite or at
// most -60, or a threshold that is not finite, lights nothing.
struct TransferRun
{
  double fromDb = 0.0;
  double toDb = 0.0;
  bool aboveThreshold = false;
};

struct TransferRuns
{
  std::array<TransferRun, 2> runs{};
  int count = 0;
};

TransferRuns GetTransferRuns(float operatingDb, double thresholdDb);

// The settings label over the plot, printed without the locale: CLEAN "-10.0 dB / 3.0:1", OPTO
// "50%", FET "-8.0 dB / 4:1", VCA "-7.0 dB / 2:1". Like snprintf: cut to fit, NUL-terminated;
// returns the untruncated length.
int FormatTransferSettings(const TalvernQuorvel& plug, char* buffer, size_t bufferSize);
