/*
 * Interface through which a plug-in asks the host for its name and for objects the host makes.
 */
#pragma once

#include "FUnknown.h"

namespace Steinberg::Vst
{

class IHostApplication : public FUnknown
{
public:
  virtual tresult PLUGIN_API getName(String128 name) = 0;
  virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;
  TQ_DECLARE_IID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

} // namespace Steinberg::Vst
