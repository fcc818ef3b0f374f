#pragma once

#include "RelaxedAtomic.h"

// One 5 ms slice of the waveform history: the lowest and highest main-input sample after the input
// gain. Written by the audio thread, read by the editor while it draws.
struct WaveformPoint
{
  RelaxedAtomic<float> min{0.f};
  RelaxedAtomic<float> max{0.f};
};
