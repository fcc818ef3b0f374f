/*
 * Declares the contract between a host and a plug-in's edit controller. The host enumerates
 * parameters by index, learns their IDs and then reads, converts and sets values by ID. Edits made
 * in the plug-in travel the other way, through the component handler the host supplies. Slot
 * order, interface IDs and the layout of the parameter record are all binary contract, so none can
 * be rearranged.
 */
#pragma once

#include "IBStream.h"
#include "IPluginFactory.h"

namespace Steinberg
{
class IPlugView;
}

namespace Steinberg::Vst
{

// Filled in by the plug-in for the host, so both sides must agree on its exact bytes.
struct ParameterInfo
{
  // Single bits that are ORed into flags: an automatable list parameter is 1 | 8 = 9. Bits 5 to 14
  // have no name here.
  enum ParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};
// Stops the build if packing or a type size shifts a field. Each title takes 256 bytes, so from 4
// they start at 260 and 516 and end at 772; stepCount then ends at 776, a multiple of 8, so the
// double needs no padding.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);

// Bits for restartComponent, which can be combined in one call: changed values and titles together
// are 4 | 16 = 20.
enum RestartFlags : int32
{
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
};

class IComponentHandler : public FUnknown
{
public:
  // An edit gesture is beginEdit, any number of performEdit calls, then endEdit, with the same ID,
  // so that the host can record one drag as one change.
  virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
  virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
  virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;
  TQ_DECLARE_IID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IComponentHandler2 : public FUnknown
{
public:
  virtual tresult PLUGIN_API setDirty(TBool state) = 0;
  virtual tresult PLUGIN_API requestOpenEditor(FIDString name) = 0;
  virtual tresult PLUGIN_API startGroupEdit() = 0;
  virtual tresult PLUGIN_API finishGroupEdit() = 0;
  TQ_DECLARE_IID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

/** The controller's own state pair is named setEditorState/getEditorState here so that a class
 *  that is also an IComponent gives the two interfaces' state slots different functions. */
class IEditController : public IPluginBase
{
public:
  // Receives the state of the processing component so that the controller can match it; the next
  // two methods carry the controller's own state.
  virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
  virtual tresult PLUGIN_API setEditorState(IBStream* state) = 0;
  virtual tresult PLUGIN_API getEditorState(IBStream* state) = 0;
  virtual int32 PLUGIN_API getParameterCount() = 0;
  // Takes an index from 0 to getParameterCount() - 1, whereas the methods below take the ParamID
  // found in info.id.
  virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
  virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;
  TQ_DECLARE_IID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class IEditController2 : public FUnknown
{
public:
  virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;
  // With onlyCheck true the call just asks whether help exists and opens nothing; openAboutBox
  // works alike.
  virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
  virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;
  TQ_DECLARE_IID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

} // namespace Steinberg::Vst
