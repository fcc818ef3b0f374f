#pragma once

#include "FUnknown.h"

namespace Presonus
{

/** PreSonus extension through which a host reads the plug-in's current gain reduction. */
class IGainReductionInfo : public Steinberg::FUnknown
{
public:
  /** 0.0 or a negative number of dB. */
  virtual double PLUGIN_API getGainReductionValueInDb() = 0;
  TQ_DECLARE_IID(0x8E3C292C, 0x95924F9D, 0xB2590B1E, 0x100E4198);
};

} // namespace Presonus
