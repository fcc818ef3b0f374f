/*
 * Lets a host ask which parameter, if any, a MIDI controller on a given bus and channel drives.
 */
#pragma once

#include "FUnknown.h"

namespace Steinberg::Vst
{

class IMidiMapping : public FUnknown
{
public:
  virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                         ParamID& id) = 0;
  TQ_DECLARE_IID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

} // namespace Steinberg::Vst
