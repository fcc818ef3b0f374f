#pragma once

#include <cstdint>
#include <vector>

#include "FakeComponentHandler.h"
#include "FakeHostApplication.h"
#include "HostModule.h"
#include "HostParameterChanges.h"
#include "MemoryStream.h"
#include "framework/vst3/IAudioProcessor.h"
#include "framework/vst3/IComponent.h"
#include "framework/vst3/IEditController.h"

namespace testhost
{

/** One instance of the module's first class, driven as a strict host drives it. Creation
 *  initialises it with a FakeHostApplication and, for a single-component plug-in, finds the
 *  controller on the component and hands it a FakeComponentHandler. Destruction stops processing,
 *  deactivates, terminates and releases everything. */
class HostedPlugin
{
public:
  using Channels = std::vector<std::vector<float>>;
  using Channels64 = std::vector<std::vector<double>>;

  explicit HostedPlugin(HostModule& module, std::u16string hostName = u"Test Host");
  ~HostedPlugin();
  HostedPlugin(const HostedPlugin&) = delete;
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  bool IsValid() const { return mComponent && mProcessor && mController; }
  Steinberg::tresult InitializeResult() const { return mInitializeResult; }
  Steinberg::Vst::IComponent* Component() const { return mComponent; }
  Steinberg::Vst::IAudioProcessor* Processor() const { return mProcessor; }
  Steinberg::Vst::IEditController* Controller() const { return mController; }
  FakeHostApplication& HostApplication() { return mHostApplication; }
  FakeComponentHandler& Handler() { return mHandler; }

  /** Queries the component; the plug-in instance keeps the reference until destruction. */
  template <typename Interface>
  Interface* Query()
  {
    void* obj = nullptr;
    if (!mComponent || mComponent->queryInterface(Interface::iid.Data(), &obj) != Steinberg::kResultOk || !obj)
      return nullptr;
    auto* unknown = static_cast<Interface*>(obj);
    mQueried.push_back(unknown);
    return unknown;
  }

  // Life cycle.
  Steinberg::tresult SetupProcessing(double sampleRate, int maxBlock,
                                     Steinberg::int32 sampleSize = Steinberg::Vst::kSample32,
                                     Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
  Steinberg::tresult SetActive(bool active);
  Steinberg::tresult SetProcessing(bool processing);
  /** setBusArrangements with mono (1) or stereo (2) buses; sidechain 0 means no side-chain bus. */
  Steinberg::tresult SetBusArrangement(int mainIn, int sidechain, int out);
  Steinberg::tresult ActivateSidechain(bool active);
  /** setupProcessing, setActive(true), setProcessing(true) in one go. */
  Steinberg::tresult Start(double sampleRate, int maxBlock, Steinberg::int32 sampleSize = Steinberg::Vst::kSample32);

  // Processing. The block's parameter changes are Changes(), cleared after each call.
  HostParameterChanges& Changes() { return mChanges; }
  Steinberg::tresult Process(const Channels& mainIn, Channels& out, const Channels* sidechain = nullptr,
                             Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
  Steinberg::tresult Process64(const Channels64& mainIn, Channels64& out, const Channels64* sidechain = nullptr,
                               Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
  /** A parameter flush: 0 frames and null buffers, with the pending changes. */
  Steinberg::tresult Flush();

  // State through in-memory streams.
  std::vector<std::uint8_t> SaveState(Steinberg::tresult* result = nullptr);
  Steinberg::tresult RestoreState(const std::vector<std::uint8_t>& bytes);
  Steinberg::tresult RestoreControllerFromComponentState(const std::vector<std::uint8_t>& bytes);

  /** Plain value of parameter id as the controller reports it. */
  double PlainValue(Steinberg::Vst::ParamID id);

private:
  template <typename Sample>
  Steinberg::tresult ProcessSamples(const std::vector<std::vector<Sample>>& mainIn, std::vector<std::vector<Sample>>& out,
                                    const std::vector<std::vector<Sample>>* sidechain, Steinberg::int32 processMode,
                                    Steinberg::int32 sampleSize);

  FakeHostApplication mHostApplication;
  FakeComponentHandler mHandler;
  HostParameterChanges mChanges;
  Steinberg::Vst::IComponent* mComponent = nullptr;
  Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
  Steinberg::Vst::IEditController* mController = nullptr;
  std::vector<Steinberg::FUnknown*> mQueried;
  Steinberg::tresult mInitializeResult = Steinberg::kNotInitialized;
  bool mActive = false;
  bool mProcessing = false;
};

} // namespace testhost
