#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "IPlugBase.h"
#include "IPlugProcessor.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IConnectionPoint.h"
#include "vst3/IEditController.h"
#include "vst3/IInfoListener.h"
#include "vst3/IMidiMapping.h"
#include "vst3/IUnitInfo.h"

namespace iplug
{

/** A plug-in as one VST 3 object: component, audio processor and edit controller at once, with one
 *  reference count for all its interfaces. Beside the plug-in's own parameters the controller
 *  shows one more, the host's bypass, whose value the state carries after the parameters.
 *  No entry lets an exception out: each returns an error instead. */
class IPlugVST3 : public IPlugBase
                , public IPlugProcessor
                , public Steinberg::Vst::IComponent
                , public Steinberg::Vst::IAudioProcessor
                , public Steinberg::Vst::IProcessContextRequirements
                , public Steinberg::Vst::IEditController
                , public Steinberg::Vst::IEditController2
                , public Steinberg::Vst::IUnitInfo
                , public Steinberg::Vst::IConnectionPoint
                , public Steinberg::Vst::IMidiMapping
                , public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
  /** Identifier of the host-bypass parameter, outside the plug-in's own range. */
  static constexpr Steinberg::Vst::ParamID kBypassParamId = 0x62706173; // 'bpas'
  /** Bytes of state read at most; a longer stream is only read this far. */
  static constexpr int kMaxStateBytes = 1 << 20;

  IPlugVST3(const InstanceInfo& info, const IPlugConfig& config);
  ~IPlugVST3() override;

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPluginBase (shared by the component and the controller)
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;

  // IComponent
  Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
  Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
  Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
  Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                           Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
  Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                               Steinberg::Vst::RoutingInfo& outInfo) override;
  Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                            Steinberg::int32 index, Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

  // IAudioProcessor
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                  Steinberg::Vst::SpeakerArrangement& arr) override;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  // IProcessContextRequirements
  Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

  // IEditController
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API setEditorState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getEditorState(Steinberg::IBStream* state) override;
  Steinberg::int32 PLUGIN_API getParameterCount() override;
  Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                                      Steinberg::Vst::String128 string) override;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                      Steinberg::Vst::ParamValue& valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue plainValue) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // IEditController2
  Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode mode) override;
  Steinberg::tresult PLUGIN_API openHelp(Steinberg::TBool onlyCheck) override;
  Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

  // IUnitInfo: one root unit, no program lists.
  Steinberg::int32 PLUGIN_API getUnitCount() override;
  Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
  Steinberg::int32 PLUGIN_API getProgramListCount() override;
  Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override;
  Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                               Steinberg::Vst::String128 name) override;
  Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                               Steinberg::Vst::CString attributeId,
                                               Steinberg::Vst::String128 attributeValue) override;
  Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) override;
  Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                    Steinberg::int16 midiPitch, Steinberg::Vst::String128 name) override;
  Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
  Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID unitId) override;
  Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 busIndex, Steinberg::int32 channel,
                                             Steinberg::Vst::UnitID& unitId) override;
  Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                   Steinberg::IBStream* data) override;

  // IConnectionPoint: nothing to exchange, the processor and the controller are one object.
  Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
  Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

  // IMidiMapping: no MIDI controller is mapped.
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                            Steinberg::Vst::ParamID& id) override;

  // ChannelContext::IInfoListener: the channel's name and colour are not used.
  Steinberg::tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

  /** Current channel counts of the buses (side-chain 0 when the host connected none). */
  int GetMainInputChannels() const { return mMainInputChannels; }
  int GetSidechainChannels() const { return mSidechainChannels; }
  int GetOutputChannels() const { return mOutputChannels; }

protected:
  void HostBeginEdit(int idx) override;
  void HostPerformEdit(int idx, double normalized) override;
  void HostEndEdit(int idx) override;

  /** Reads a whole state stream and restores it; false leaves every setting as it was. When a
   *  value changed, the host is told (see NotifyHostOfRestoredValues). */
  bool RestoreComponentState(Steinberg::IBStream* state);
  /** On the UI thread, tells the host through restartComponent that restored values changed. */
  void NotifyHostOfRestoredValues();

private:
  bool AllocateProcessBuffers(int maxFrames);
  template <typename Sample>
  void ProcessAudio(Steinberg::Vst::ProcessData& data, int nFrames);
  void ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  void UpdateConnections(const Steinberg::Vst::ProcessData& data);
  /** The plug-in parameter with this host id, or null (the host-bypass id included). */
  IParam* ParamFromId(Steinberg::Vst::ParamID id);

  std::atomic<Steinberg::uint32> mRefCount{1};
  bool mInitialized = false;
  /** The host's UI thread: the one that created and initialised the object. */
  std::thread::id mUIThread;
  std::atomic<bool> mRestartPending{false};
  Steinberg::Vst::IComponentHandler* mComponentHandler = nullptr;
  Steinberg::Vst::KnobMode mKnobMode = Steinberg::Vst::kCircularMode;

  int mMainInputChannels = 0;
  int mSidechainChannels = 0;
  int mOutputChannels = 0;
  bool mSidechainBusActive = false;
  Steinberg::int32 mSampleSize = Steinberg::Vst::kSample32;

  int mBufferFrames = 0;
  std::vector<double> mInputScratch;
  std::vector<double> mOutputScratch;
  /** mBufferFrames zeros, read in place of any input channel the host did not connect. */
  std::vector<double> mSilence;
  std::vector<double*> mInputPointers;
  std::vector<double*> mOutputPointers;
  /** The host's buffer of every channel for the current block, in its sample type, or null where
   *  the channel is not connected (UpdateConnections). */
  std::vector<void*> mHostInputs;
  std::vector<void*> mHostOutputs;
};

} // namespace iplug
