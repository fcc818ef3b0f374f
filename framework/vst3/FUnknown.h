#pragma once

#include "VstTypes.h"

namespace Steinberg
{

/** Base of every interface: query, add a reference, release. No virtual destructor: the table
 *  holds exactly these three slots before the interface's own. */
class FUnknown
{
public:
  virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 PLUGIN_API addRef() = 0;
  virtual uint32 PLUGIN_API release() = 0;
  TQ_DECLARE_IID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
  ~FUnknown() = default;
};

} // namespace Steinberg
