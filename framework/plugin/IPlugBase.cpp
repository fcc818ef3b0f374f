/*
 * Copies the plug-in's configuration into its own members and saves or restores the parameters as
 * a plain run of doubles. The run carries no count or names, so reading relies on the same
 * parameters in the same order as writing. Restoring works in two passes, first reading and then
 * applying.
 */
#include "IPlugBase.h"

#include <cmath>
#include <vector>

namespace iplug
{

IPlugBase::IPlugBase(const IPlugConfig& config)
  : IEditorDelegate(config.nParams)
  , mPluginName(config.pluginName ? config.pluginName : "")
  , mMfrName(config.mfrName ? config.mfrName : "")
  , mVersion(config.vendorVersion)
  , mUniqueID(config.uniqueID)
  , mMfrID(config.mfrID)
  , mHasUI(config.plugHasUI)
  , mHostResize(config.plugHostResize)
  , mMinWidth(config.plugMinWidth)
  , mMaxWidth(config.plugMaxWidth)
  , mMinHeight(config.plugMinHeight)
  , mMaxHeight(config.plugMaxHeight)
{
  SetEditorSize(config.plugWidth, config.plugHeight);
}

IPlugBase::~IPlugBase() = default;

bool IPlugBase::SerializeParams(IByteChunk& chunk) const
{
  for (int i = 0; i < NParams(); ++i)
    chunk.PutDouble(GetParam(i)->Value());
  return true;
}

int IPlugBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  if (startPos < 0)
    return -1;
  // Read and check everything before changing anything, so a bad state leaves the settings alone.
  std::vector<double> values(static_cast<size_t>(NParams()));
  int pos = startPos;
  for (double& value : values)
  {
    pos = chunk.GetDouble(value, pos);
    if (pos < 0 || !std::isfinite(value))
      return -1;
  }
  // Set constrains each value, so a finite one outside the range is clamped, not refused.
  for (int i = 0; i < NParams(); ++i)
    GetParam(i)->Set(values[static_cast<size_t>(i)]);
  // Three parameters read from position 4 end at 4 + 3 * 8 = 28.
  return pos;
}

} // namespace iplug
