/*
 * Logs the edit gestures and restart requests a plug-in sends, so that a test can check their
 * order and values through Events and start afresh with Clear. Each call is accepted with
 * kResultOk, so refusals by a host are not simulated.
 */
#pragma once

#include <vector>

#include "HostObject.h"
#include "framework/vst3/IEditController.h"

namespace testhost
{

/** Records every call the plug-in makes on the host's component handler, in order. */
class FakeComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler>
{
public:
  enum EKind { kBegin, kPerform, kEnd, kRestart };
  struct Event
  {
    EKind kind;
    // Zero for kRestart, which concerns no parameter; check the kind first, as 0 can also be a
    // real identifier.
    Steinberg::Vst::ParamID id;
    double value; // normalised value of kPerform, flags of kRestart
  };

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
  {
    mEvents.push_back({kBegin, id, 0.0});
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
  {
    mEvents.push_back({kPerform, id, value});
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
  {
    mEvents.push_back({kEnd, id, 0.0});
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
  {
    // A double holds each int32 exactly, so the flags can be cast back without loss.
    mEvents.push_back({kRestart, 0, static_cast<double>(flags)});
    return Steinberg::kResultOk;
  }

  const std::vector<Event>& Events() const { return mEvents; }
  void Clear() { mEvents.clear(); }

private:
  std::vector<Event> mEvents;
};

} // namespace testhost
