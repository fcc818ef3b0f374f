/*
 * Implements the lookup and growth of a block's parameter changes. Add finds or creates the queue
 * for an identifier through addParameterData, then appends the point with addPoint; the reading
 * side walks the queues by index with getParameterData and their points with getPoint.
 */
#include "HostParameterChanges.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace testhost
{

tresult PLUGIN_API HostParamValueQueue::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = (FUnknown::iid.Matches(iid) || IParamValueQueue::iid.Matches(iid)) ? static_cast<IParamValueQueue*>(this)
                                                                              : nullptr;
  // No reference is counted on success, as addRef does nothing in these classes.
  return *obj ? kResultOk : kNoInterface;
}

tresult PLUGIN_API HostParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
  // Both output arguments are left as they were when the index is out of range.
  if (index < 0 || index >= getPointCount())
    return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].first;
  value = mPoints[static_cast<size_t>(index)].second;
  return kResultOk;
}

tresult PLUGIN_API HostParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
  // The size before the append is the new point's index: 0 for the first. Points stay in the order
  // added and are not sorted by offset, so callers add them in time order.
  index = getPointCount();
  mPoints.emplace_back(sampleOffset, value);
  return kResultOk;
}

void HostParameterChanges::Add(ParamID id, int32 sampleOffset, double normalized)
{
  int32 index = 0;
  IParamValueQueue* queue = addParameterData(id, index);
  int32 pointIndex = 0;
  queue->addPoint(sampleOffset, normalized, pointIndex);
}

tresult PLUGIN_API HostParameterChanges::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = (FUnknown::iid.Matches(iid) || IParameterChanges::iid.Matches(iid)) ? static_cast<IParameterChanges*>(this)
                                                                               : nullptr;
  return *obj ? kResultOk : kNoInterface;
}

IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData(int32 index)
{
  if (index < 0 || index >= getParameterCount())
    return nullptr;
  return &mQueues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API HostParameterChanges::addParameterData(const ParamID& id, int32& index)
{
  // A repeated identifier gets its existing queue, which keeps one queue per parameter.
  for (size_t i = 0; i < mQueues.size(); ++i)
  {
    if (mQueues[i].getParameterId() == id)
    {
      index = static_cast<int32>(i);
      return &mQueues[i];
    }
  }
  // Growth may move the queues, so pointers handed out earlier by this class can dangle after a
  // new identifier is added.
  mQueues.emplace_back(id);
  index = static_cast<int32>(mQueues.size() - 1);
  return &mQueues.back();
}

} // namespace testhost
