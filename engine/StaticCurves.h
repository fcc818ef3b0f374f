#pragma once

#include "engine/CompressorParams.h"

// Static gain curves of the four characters: pure functions, shared by the audio path and by the
// editor's transfer-curve view (which calls them on the user-interface thread).

// CLEAN: positive dB of gain reduction for a detector level; hard knee or a 6 dB soft knee centred
// on the threshold. A ratio below 1 counts as 1.
double GainReductionDb(double levelDb, double thresholdDb, double ratio, bool softKnee);

// CLEAN's automatic makeup: half the reduction at 0 dBFS, limited to 0..12 dB, less 1.8 dB.
double AutoMakeupDb(double thresholdDb, double ratio, bool softKnee);

// OPTO: 0..40 dB for a level and "Peak Reduction" in per cent.
double OptoCurveGainReductionDb(double levelDb, double peakReductionPercent);

// FET's feedback gain computer: target reduction for the level after gain reduction.
// The ratio index is clamped to 0..4.
double FetGainComputerDb(double levelDb, int ratioIndex);

// FET's input-to-reduction curve (drive and ratio of p are used): the equilibrium of the feedback
// loop, 0..60 dB, found by bisection.
double FetCurveGainReductionDb(double inputLevelDb, const FetParams& p);

// VCA: 0..60 dB for a level (threshold and ratio of p are used, both clamped).
double VcaCurveGainReductionDb(double levelDb, const VcaParams& p);
