#pragma once

#include "engine/CharacterBlock.h"
#include "engine/CharacterInputs.h"
#include "engine/CommonControls.h"
#include "engine/SaturationStage.h"

// The last stages of OPTO, FET and VCA: each channel's gained input through its saturation stage
// with the gain and makeup of every frame, then the output stage (CommonControls::MixFactors).
// drive (null: none) is FET's: the stage takes the driven signal and its result is brought back
// by the drive. In mono the right stage does not run and the right output is the left.
void SaturatedOutput(SaturationStage (&stages)[2], const SaturationVoicing& voicing, const CharacterInputs& in,
                     const ControlValues& controls, const double* gain, const double* reductionDb, const double* drive,
                     const CharacterBlock& block);
