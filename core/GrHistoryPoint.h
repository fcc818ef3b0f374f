#pragma once

#include "RelaxedAtomic.h"

// One 10 ms slice of the gain-reduction history: input level and gain reduction, both in dB.
// Written by the audio thread, read by the editor while it draws.
struct GrHistoryPoint
{
  RelaxedAtomic<float> inputDb{-60.f};
  RelaxedAtomic<float> grDb{0.f};
};
