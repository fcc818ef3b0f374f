#pragma once

#include "IConnectionPoint.h"

namespace Steinberg::Vst::ChannelContext
{

/** Told by the host about the channel the plug-in sits on (name, colour, index). */
class IInfoListener : public FUnknown
{
public:
  virtual tresult PLUGIN_API setChannelContextInfos(IAttributeList* list) = 0;
  TQ_DECLARE_IID(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);
};

} // namespace Steinberg::Vst::ChannelContext
