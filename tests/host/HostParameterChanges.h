/*
 * Keeps the automation for one block in plain vectors behind the interfaces a processor reads. A
 * test adds points, passes the object along with the process call and clears it afterwards;
 * without that, the next block would get the same points again. The objects belong to the test,
 * not to their reference counts.
 */
#pragma once

#include <utility>
#include <vector>

#include "framework/vst3/IAudioProcessor.h"

namespace testhost
{

/** One parameter's queue of (sample offset, normalised value) points for a block. */
class HostParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
  explicit HostParamValueQueue(Steinberg::Vst::ParamID id) : mId(id) {}

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  // The constant count means that release never destroys the queue. It lives as long as its place
  // in the owning vector, whatever references a plug-in believes it holds.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

private:
  Steinberg::Vst::ParamID mId;
  // Offset in samples from the start of the block, then the normalised value.
  std::vector<std::pair<Steinberg::int32, double>> mPoints;
};

/** The block's input parameter changes, filled by the test before a process call. */
class HostParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
  /** Appends a point to id's queue, creating the queue on first use. */
  void Add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, double normalized);
  // Destroys the queues themselves, so a queue pointer obtained before must not be used after it.
  void Clear() { mQueues.clear(); }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }
  // Counts the parameters that changed, not the points: three points for one identifier still give
  // 1.
  Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mQueues.size()); }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

private:
  // Stored by value in order of first use, which is also the index order the processor sees.
  std::vector<HostParamValueQueue> mQueues;
};

} // namespace testhost
