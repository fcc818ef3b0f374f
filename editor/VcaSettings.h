#pragma once

// The VCA character's settings record, read from its parameters as the block processing reads
// them, for the editor's drawing of the VCA curve.

#include "engine/CompressorParams.h"

class TalvernQuorvel;

// Threshold as it stands; ratio, attack and release choices truncated to their index; automatic
// release from 0.5.
VcaParams GetVcaSettings(const TalvernQuorvel& plug);
