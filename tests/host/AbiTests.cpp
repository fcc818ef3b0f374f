// The binary interface checked against the published facts rather than against our own headers:
// identifier bytes as a host of this platform writes them (the COM layout on Windows, big-endian
// words elsewhere), and methods reached by their vtable slot number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HostedPlugin.h"
#include "framework/vst3/IGainReductionInfo.h"
#include "framework/vst3/IHostApplication.h"
#include "framework/vst3/IInfoListener.h"
#include "framework/vst3/IMidiMapping.h"
#include "framework/vst3/IPlugView.h"
#include "framework/vst3/IUnitInfo.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
// 32 hex digits, the 16 bytes in memory order.
std::string Hex(const char* bytes)
{
  // Upper case here, because the tables in the test below are upper case and are compared as text.
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 16; ++i)
  {
    // Plain char may be signed: 0xC0 would then be -64, and the shift below would give a negative
    // index into the digits. As unsigned it stays 192, which yields 12 and 0, so "C0".
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

// The inverse of Hex: two digits make one byte, so 32 digits give the 16 bytes a query reads. The
// string is used as a byte container; zero bytes inside it are kept, since its length does not
// depend on them.
std::string Bytes(const std::string& hex)
{
  std::string out;
  // Comparing i + 1 with the size avoids subtracting from an unsigned zero on an empty string, and
  // drops an odd last digit.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Calls slot number `slot` of the interface's table directly, as a C host would.
template <typename Result, typename... Args>
Result CallSlot(void* interfacePointer, int slot, Args... args)
{
  using Function = Result (*)(void*, Args...);
  // An interface pointer points at an object whose first word is the address of its method table,
  // hence the double indirection.
  void** table = *static_cast<void***>(interfacePointer);
  // The object itself goes first, as the hidden this argument. Callers spell out Args because the
  // cast trusts them: an enum constant, or a literal 0 meant as uint32, has to be converted to the
  // method's exact parameter type before the call.
  return reinterpret_cast<Function>(table[slot])(interfacePointer, args...);
}

// Queries with raw bytes instead of an InterfaceId, so no conversion of our own takes part. A
// non-null result carries a reference that the caller must release; a refusal gives null.
void* QueryBytes(FUnknown* unknown, const std::string& iidBytes)
{
  void* obj = nullptr;
  if (unknown->queryInterface(iidBytes.data(), &obj) != kResultOk)
    return nullptr;
  return obj;
}
} // namespace

// Checks the identifiers twice: first the stored bytes of each row, then, for a few interfaces,
// that a live component answers to those bytes and refuses the other layout.
TEST(Abi, IdentifiersUseThePlatformByteOrder)
{
  // The bytes of the published tables' Linux and Windows columns, one interface a row.
  struct Row
  {
    const char* name;
    // A reference suffices, as each iid is a static member that outlives the table.
    const InterfaceId& iid;
    const char* linuxBytes;
    const char* windowsBytes;
  };
  // The two columns differ only in the first eight bytes: the first four are reversed as a group,
  // then each of the next two pairs. For IPluginFactory, 7A4D811C 5211 4A1F becomes 1C814D7A 1152
  // 1F4A, and the last eight bytes stay as they are. FUnknown reads the same in both columns
  // because its first eight bytes are zero.
  const Row rows[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046", "0000000000000000C000000000000046"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F", "1C814D7A11521F4AAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB", "50B607004BF20B4CA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931", "ABA2554523C1574E9B12291036878931"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625", "DB8D88226E15AE458358B34808190625"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802", "31FF31E8D5F20143928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D", "993F0442DAB73C45A569E79D9AAEC33D"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E", "E3BBD7DC42778D44A874AACC979C759E"},
    {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038", "59FE4E7F20F36749AC27A3AEAFB63038"},
    {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1", "6F15A4706E6E2640989148BFAA60D8D1"},
    {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613", "3B036F93C0C6DB47BB0882F813C1E613"},
    {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4", "EB0A5F1E7FCC3345A254401138AD5EE4"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B", "A26EBFC3993052479B6BF9901EE33E9B"},
    {"ISizeableStream", ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F", "9E54F9042FE06E4E87E86A8747F4E17F"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6", "A3BEA093D00BDB458E890B0CC1E46AC6"},
    {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC", "B3B440F060A3EC45ABCDC045B4D5A2CC"},
    {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1", "B5D64B3D3A91D24FA886E768A5EB92C1"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D", "639677A4B60B564AB44384A8466FEB9D"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA", "183A260107ED6F4F98C9D3564686F9BA"},
    {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44", "14422C3A6334FE49B2C4F397B9695A44"},
    {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0", "0343652A76EF3D4E95B5FE83730EF6D0"},
    {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29", "0725C35B60D0EA49A6151B522B755B29"},
    {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3", "01AF7F36A9AF93468D4DA2A0ED0882A3"},
    {"IRunLoop", Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389", "6653C31876971A4F9C5B83857A871389"},
    {"IEventHandler", Linux::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983", "C9651E56A0136F49813A2C35654D7983"},
    {"ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9", "4FD9BD1042417447821FAD8FECA72CA9"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5", "CC95E5582DDB69498B6AAF8C36A664E5"},
    {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F", "9096ED65C48A25458AADEF7A72EA703F"},
    {"IGainReductionInfo", Presonus::IGainReductionInfo::iid, "8E3C292C95924F9DB2590B1E100E4198", "2C293C8E92959D4FB2590B1E100E4198"},
  };
#if defined(_WIN32)
  auto platformBytes = [](const Row& row) { return row.windowsBytes; };
  auto otherBytes = [](const Row& row) { return row.linuxBytes; };
#else
  auto platformBytes = [](const Row& row) { return row.linuxBytes; };
  auto otherBytes = [](const Row& row) { return row.windowsBytes; };
#endif
  // EXPECT rather than ASSERT, so one run reports every row that is wrong, by name.
  for (const Row& row : rows)
    EXPECT_EQ(Hex(row.iid.Data()), platformBytes(row)) << row.name;

  // A host that writes the bytes itself reaches the plug-in's interfaces, the PreSonus one included;
  // the same identifier in the other platform's layout is another interface.
  HostModule module;
  // Declared after the module and so destroyed before it: the plug-in must be released while its
  // library is still loaded.
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  for (const Row& row : rows)
  {
    const std::string name = row.name;
    // Only interfaces this test expects on the component itself are queried; factory and host
    // interfaces are not. FUnknown could not pass the refusal check below either, as both of its
    // layouts are the same bytes.
    if (name != "IComponent" && name != "IEditController" && name != "IGainReductionInfo" && name != "IUnitInfo")
      continue;
    // Whichever interface comes back, its table begins with the three FUnknown methods, so release
    // can be reached through this cast.
    auto* obj = static_cast<FUnknown*>(QueryBytes(plug.Component(), Bytes(platformBytes(row))));
    ASSERT_NE(obj, nullptr) << name;
    obj->release();
    EXPECT_EQ(QueryBytes(plug.Component(), Bytes(otherBytes(row))), nullptr) << name;
  }
}

// Slots count from 0 and the first three belong to FUnknown, so an interface's own methods start
// at 3, after those of any interface it extends. IPluginBase adds initialize and terminate at 3
// and 4, which puts the first IComponent method at 5. The expected values are chosen to tell the
// intended method from its neighbours.
TEST(Abi, MethodsSitInTheirPublishedSlots)
{
  HostModule module;
  // Borrowed from the module, which releases it on destruction; it must not be released here.
  IPluginFactory* factory = module.Factory();
  ASSERT_NE(factory, nullptr) << module.Error();
  EXPECT_EQ((CallSlot<int32>(factory, 4)), 1) << "IPluginFactory::countClasses";
  PFactoryInfo factoryInfo{};
  EXPECT_EQ((CallSlot<tresult, PFactoryInfo*>(factory, 3, &factoryInfo)), kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Talvern") << "IPluginFactory::getFactoryInfo";
  PClassInfo2 info2{};
  // Slots 7 and 8 are called on the plain IPluginFactory pointer without a query: the later
  // factory interfaces extend the first one, so their methods follow in the same table.
  EXPECT_EQ((CallSlot<tresult, int32, PClassInfo2*>(factory, 7, 0, &info2)), kResultOk);
  EXPECT_STREQ(info2.subCategories, "Fx|Dynamics") << "IPluginFactory2::getClassInfo2";
  PClassInfoW infoW{};
  EXPECT_EQ((CallSlot<tresult, int32, PClassInfoW*>(factory, 8, 0, &infoW)), kResultOk);
  EXPECT_EQ(std::u16string(infoW.version), u"5.0.0") << "IPluginFactory3::getClassInfoUnicode";

  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  void* component = plug.Component();
  // The subcategories array is merely a writable buffer for the class identifier; nothing reads it
  // afterwards.
  EXPECT_EQ((CallSlot<tresult, char*>(component, 5, infoW.subCategories)), kNotImplemented)
    << "IComponent::getControllerClassId";
  EXPECT_EQ((CallSlot<int32, int32, int32>(component, 7, kAudio, kInput)), 2) << "IComponent::getBusCount";
  BusInfo bus{};
  // Index 1 is the second of the two audio inputs counted above, the auxiliary one.
  EXPECT_EQ((CallSlot<tresult, int32, int32, int32, BusInfo*>(component, 8, kAudio, kInput, 1, &bus)), kResultOk);
  EXPECT_EQ(bus.busType, kAux) << "IComponent::getBusInfo";
  testhost::MemoryStream stream;
  // The length ties this test to the saved state's format: a change in the number of bytes written
  // fails here.
  EXPECT_EQ((CallSlot<tresult, IBStream*>(component, 13, &stream)), kResultOk);
  EXPECT_EQ(stream.Bytes().size(), 228u) << "IComponent::getState";

  void* processor = plug.Processor();
  EXPECT_EQ((CallSlot<tresult, int32>(processor, 5, kSample64)), kResultTrue) << "canProcessSampleSize";
  // 7 is no sample size, so a method that accepted everything would be noticed.
  EXPECT_EQ((CallSlot<tresult, int32>(processor, 5, 7)), kResultFalse) << "canProcessSampleSize";
  EXPECT_EQ((CallSlot<uint32>(processor, 6)), 0u) << "getLatencySamples";
  EXPECT_EQ((CallSlot<uint32>(processor, 10)), 0u) << "getTailSamples";

  void* controller = plug.Controller();
  EXPECT_EQ((CallSlot<int32>(controller, 8)), 29) << "IEditController::getParameterCount";
  ParameterInfo param{};
  // Index 13 is the parameter's position in the list, not its identifier.
  EXPECT_EQ((CallSlot<tresult, int32, ParameterInfo*>(controller, 9, 13, &param)), kResultOk);
  EXPECT_EQ(std::u16string(param.title), u"Compressor Type") << "IEditController::getParameterInfo";
  // Parameter 0 maps normalised 0 to -60 and plain 0 to normalised 1. The same input of 0.0 thus
  // gives two different answers, and swapping the two conversion slots would show.
  EXPECT_EQ((CallSlot<double, uint32, double>(controller, 12, 0u, 0.0)), -60.0) << "normalizedParamToPlain";
  EXPECT_EQ((CallSlot<double, uint32, double>(controller, 13, 0u, 0.0)), 1.0) << "plainParamToNormalized";
  // Must come before the read of slot 14, which expects this 0.5 back.
  EXPECT_EQ((CallSlot<tresult, uint32, double>(controller, 15, 0u, 0.5)), kResultOk) << "setParamNormalized";
  EXPECT_EQ((CallSlot<double, uint32>(controller, 14, 0u)), 0.5) << "getParamNormalized";

  // These references are kept by the plug-in wrapper until its destruction, so none is released
  // here.
  auto* controller2 = plug.Query<IEditController2>();
  auto* units = plug.Query<IUnitInfo>();
  auto* requirements = plug.Query<IProcessContextRequirements>();
  auto* gainReduction = plug.Query<Presonus::IGainReductionInfo>();
  auto* midiMapping = plug.Query<IMidiMapping>();
  auto* infoListener = plug.Query<ChannelContext::IInfoListener>();
  // CallSlot dereferences its pointer without a check, so a missing interface has to end the test
  // at this point.
  ASSERT_TRUE(controller2 && units && requirements && gainReduction && midiMapping && infoListener);
  EXPECT_EQ((CallSlot<tresult, int32>(controller2, 3, kLinearMode)), kResultOk) << "setKnobMode";
  EXPECT_EQ((CallSlot<tresult, int32>(controller2, 3, 9)), kResultFalse) << "setKnobMode";
  EXPECT_EQ((CallSlot<int32>(units, 3)), 1) << "IUnitInfo::getUnitCount";
  EXPECT_EQ((CallSlot<int32>(units, 11)), kRootUnitId) << "IUnitInfo::getSelectedUnit";
  EXPECT_EQ((CallSlot<uint32>(requirements, 3)), 0u) << "getProcessContextRequirements";
  // No audio has been processed yet, so there is no reduction to report.
  EXPECT_EQ((CallSlot<double>(gainReduction, 3)), 0.0) << "getGainReductionValueInDb";
  ParamID mapped = 0;
  // The arguments are bus 0, channel 0 and controller 7; the plug-in is expected to report no
  // parameter assigned to it.
  EXPECT_EQ((CallSlot<tresult, int32, int16, int16, ParamID*>(midiMapping, 3, 0, int16{0}, int16{7}, &mapped)),
            kResultFalse)
    << "getMidiControllerAssignment";
  // Naming void* passes the null as a real pointer argument; left to deduction it would be a
  // nullptr_t.
  EXPECT_EQ((CallSlot<tresult, void*>(infoListener, 3, nullptr)), kInvalidArgument) << "setChannelContextInfos";
}
