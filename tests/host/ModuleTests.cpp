// What a host sees of the module before any audio: exports, factory, class, instances, interfaces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "HostedPlugin.h"
#include "ModuleLibrary.h"
#include "framework/vst3/IGainReductionInfo.h"
#include "framework/vst3/IInfoListener.h"
#include "framework/vst3/IMidiMapping.h"
#include "framework/vst3/IUnitInfo.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::HostedPlugin;
using testhost::HostModule;

namespace
{
// Two upper-case digits for each byte, without separators, so 16 bytes give 32 characters.
std::string Hex(const char* bytes, size_t n)
{
  std::string out;
  char cell[4];
  for (size_t i = 0; i < n; ++i)
  {
    // Without the cast a byte such as F2 could be passed as a negative int, print as FFFFFFF2 and
    // be cut to "FFF" by the four-character cell.
    std::snprintf(cell, sizeof(cell), "%02X", static_cast<unsigned char>(bytes[i]));
    out += cell;
  }
  return out;
}
} // namespace

#if !defined(_WIN32) // the Windows module's table is read on the build machine, with objdump
TEST(Module, ExportsExactlyTheEntryPoints)
{
  // -D lists the dynamic symbols, the ones a loader can look up, and --defined-only drops those
  // the module imports. nm sorts by name, which gives the order of the expected text.
  const std::string command = "nm -D --defined-only '" + HostModule::DefaultLibraryPath() + "'";
  // pclose as the deleter closes the pipe on every way out of the test.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string exported;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe.get()))
  {
    char type = 0;
    char name[400] = {};
    // Skips the address, then reads the type letter and the name; 399 leaves room for the
    // terminator in name. A line that does not give both fields adds nothing to the list.
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2)
      exported += std::string(name) + " ";
  }
  EXPECT_EQ(exported, "ExitDll GetPluginFactory InitDll ModuleEntry ModuleExit ");
}
#endif

// On Linux the count starts at 0 and runs 1, 2, 1, 0, so the third exit fails. On Windows it
// starts at 1 and runs 2, 3, 2, 1, 0, so the fourth one does.
TEST(Module, EntryPointsCountTheirCalls)
{
  HostModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  auto initDll = reinterpret_cast<bool (*)()>(module.Symbol("InitDll"));
  auto exitDll = reinterpret_cast<bool (*)()>(module.Symbol("ExitDll"));
  ASSERT_TRUE(initDll && exitDll);
  EXPECT_TRUE(initDll());
  EXPECT_TRUE(initDll());
  EXPECT_TRUE(exitDll());
  EXPECT_TRUE(exitDll());
  // The Windows loader's own InitDll is one more use, ended here instead of by the loader.
  if (testhost::kLoaderCallsInitDll)
  {
    EXPECT_TRUE(exitDll());
  }
  EXPECT_FALSE(exitDll()) << "an exit without a matching init reports failure";
}

// Reads the same class through each generation of the factory interface. The older and the wide
// description must agree, since a host may use either.
TEST(Factory, DescribesOneDynamicsClass)
{
  HostModule module;
  IPluginFactory* factory = module.Factory();
  ASSERT_NE(factory, nullptr) << module.Error();

  PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Talvern");
  EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);
  ASSERT_EQ(factory->countClasses(), 1);

  void* obj = nullptr;
  // A successful query hands over a reference, which is released once the description has been
  // copied into info.
  ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid.Data(), &obj), kResultOk);
  auto* factory2 = static_cast<IPluginFactory2*>(obj);
  PClassInfo2 info{};
  ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
  factory2->release();

  // Words F2AEE70D 00DE4F4E 'Tlvn' 'Tvqr': the COM byte order on Windows, big-endian words elsewhere.
#if defined(_WIN32)
  EXPECT_EQ(Hex(info.cid, 16), "0DE7AEF2DE004E4F546C766E54767172");
#else
  // The words in the order they are written. The Windows text differs in the first eight bytes
  // only: F2AEE70D is stored reversed as 0DE7AEF2, and 00DE4F4E as two reversed halves, DE00 and
  // 4E4F.
  EXPECT_EQ(Hex(info.cid, 16), "F2AEE70D00DE4F4E546C766E54767172");
#endif
  EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Talvern Quorvel");
  EXPECT_EQ(info.classFlags, static_cast<uint32>(kSimpleModeSupported));
  EXPECT_STREQ(info.subCategories, "Fx|Dynamics");
  // The class leaves its own vendor empty; the name stands in the factory's info checked above.
  EXPECT_STREQ(info.vendor, "");
  EXPECT_STREQ(info.version, "5.0.0");
  EXPECT_STREQ(info.sdkVersion, "VST 3.8.1");

  PClassInfoW wide{};
  obj = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.Data(), &obj), kResultOk);
  auto* factory3 = static_cast<IPluginFactory3*>(obj);
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  factory3->release();
  // EXPECT_STREQ takes no char16_t text, so the name is compared as a string object.
  EXPECT_EQ(std::u16string(wide.name), u"Talvern Quorvel");
  EXPECT_EQ(std::memcmp(wide.cid, info.cid, 16), 0);
  EXPECT_EQ(wide.cardinality, info.cardinality);
  EXPECT_STREQ(wide.category, info.category);

  // This call is wrong twice, by its index and by its null target. The next one passes a real
  // target, so only the index can be the reason for its refusal: with one class, 0 is the last
  // valid index.
  EXPECT_EQ(factory->getClassInfo(1, nullptr), kInvalidArgument);
  PClassInfo outOfRange{};
  EXPECT_EQ(factory->getClassInfo(1, &outOfRange), kInvalidArgument);
}

// Calls the exported function directly, so that each reference counted here is one the test took
// itself.
TEST(Factory, SharedWhileHeldAndRebuiltAfterRelease)
{
  HostModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  using GetFactoryFn = IPluginFactory* (*)();
  auto get = reinterpret_cast<GetFactoryFn>(module.Symbol("GetPluginFactory"));
  ASSERT_NE(get, nullptr);

  IPluginFactory* first = get();
  IPluginFactory* second = get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // One reference from each get() and one from this addRef make 3. The two releases below leave 1,
  // and the last one reaches 0.
  EXPECT_EQ(first->addRef(), 3u) << "the second call added one reference";
  first->release();
  first->release();
  EXPECT_EQ(second->release(), 0u);

  // Every reference is gone: the next call must build a working factory, not hand out freed memory.
  IPluginFactory* again = get();
  // The new factory is judged by use and not by its address, since the allocator may place it
  // where the old one stood.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->countClasses(), 1);
  EXPECT_EQ(again->release(), 0u);
}

TEST(Factory, CreateInstanceRefusesBadRequestsWithNullObject)
{
  HostModule module;
  IPluginFactory* factory = module.Factory();
  ASSERT_NE(factory, nullptr) << module.Error();
  // The id is 16 raw bytes, which may include zeros, so it is kept by length and handed over with
  // data().
  const std::string cid = module.FirstClassId();
  char unknownCid[16] = {1, 2, 3};

  // A value that is neither null nor a real object: finding null afterwards proves that the
  // refusal wrote to the pointer.
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(unknownCid, IComponent::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(0x1);
  // A known class, but an interface that belongs to the factory and not to its instances.
  EXPECT_EQ(factory->createInstance(cid.data(), IPluginFactory::iid.Data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid.Data(), &obj), kInvalidArgument);
  EXPECT_EQ(factory->createInstance(cid.data(), IComponent::iid.Data(), nullptr), kInvalidArgument);
}

// The instance is asked for as a processor, not as a component, so creation must work through an
// interface other than the main one. The counts 2, 1, 0 show that it was handed over with exactly
// one reference; after the last release the pointer must not be used.
TEST(Instance, CreatedWithOneReferenceAndReleased)
{
  HostModule module;
  IPluginFactory* factory = module.Factory();
  ASSERT_NE(factory, nullptr) << module.Error();
  const std::string cid = module.FirstClassId();
  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(cid.data(), IAudioProcessor::iid.Data(), &obj), kResultOk);
  auto* processor = static_cast<IAudioProcessor*>(obj);
  EXPECT_EQ(processor->addRef(), 2u);
  EXPECT_EQ(processor->release(), 1u);
  EXPECT_EQ(processor->release(), 0u);
}

// Queries the component for every interface in the table and checks three rules: a refused query
// gives null, an answered one leads back to the same component, and all interfaces share one
// reference count.
TEST(Instance, AnswersItsInterfacesWithOneReferenceCount)
{
  HostModule module;
  HostedPlugin plug(module, u"Test Host");
  ASSERT_TRUE(plug.IsValid());
  EXPECT_EQ(plug.InitializeResult(), kResultOk);

  IComponent* component = plug.Component();
  struct Case
  {
    const char* name;
    // A reference is enough here, since the ids are static objects that outlive the table.
    const InterfaceId& iid;
    bool answered;
  };
  const Case cases[] = {
    {"FUnknown", FUnknown::iid, true},
    {"IPluginBase", IPluginBase::iid, true},
    {"IComponent", IComponent::iid, true},
    {"IAudioProcessor", IAudioProcessor::iid, true},
    {"IProcessContextRequirements", IProcessContextRequirements::iid, true},
    {"IEditController", IEditController::iid, true},
    {"IEditController2", IEditController2::iid, true},
    {"IUnitInfo", IUnitInfo::iid, true},
    {"IMidiMapping", IMidiMapping::iid, true},
    {"IInfoListener", ChannelContext::IInfoListener::iid, true},
    {"IGainReductionInfo", Presonus::IGainReductionInfo::iid, true},
    {"IConnectionPoint", IConnectionPoint::iid, false},
    {"IPluginFactory", IPluginFactory::iid, false},
  };
  for (const Case& c : cases)
  {
    void* obj = reinterpret_cast<void*>(0x1);
    const tresult result = component->queryInterface(c.iid.Data(), &obj);
    if (!c.answered)
    {
      EXPECT_EQ(result, kNoInterface) << c.name;
      EXPECT_EQ(obj, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(result, kResultOk) << c.name;
    ASSERT_NE(obj, nullptr) << c.name;
    // Every interface derives from FUnknown, so the untyped pointer can be queried and released
    // without knowing which interface it is.
    auto* unknown = static_cast<FUnknown*>(obj);
    // Each interface pointer reaches the same object: its query finds the component again.
    void* back = nullptr;
    ASSERT_EQ(unknown->queryInterface(IComponent::iid.Data(), &back), kResultOk) << c.name;
    EXPECT_EQ(back, static_cast<void*>(component)) << c.name;
    // Both references taken in this round are given back, so the loop leaves the count as it found
    // it.
    static_cast<FUnknown*>(back)->release();
    unknown->release();
  }
  EXPECT_EQ(component->queryInterface(IComponent::iid.Data(), nullptr), kInvalidArgument);

  // One count for all interfaces: a reference taken through one is visible through another.
  const uint32 before = component->addRef();
  // If addRef on the component returned 3, this one through the controller must return 4; separate
  // counts would not follow each other like this.
  EXPECT_EQ(plug.Controller()->addRef(), before + 1);
  plug.Controller()->release();
  component->release();
}

TEST(Instance, ControllerIsFoundOnTheComponent)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid());
  TUID cid{};
  // With no separate controller class to name, a host looks for the controller on the component
  // itself, which is where the interfaces used below are found.
  EXPECT_EQ(plug.Component()->getControllerClassId(cid), kNotImplemented);
  auto* units = plug.Query<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo root{};
  // The single unit must be the root, which has no parent.
  ASSERT_EQ(units->getUnitInfo(0, root), kResultOk);
  EXPECT_EQ(root.id, kRootUnitId);
  EXPECT_EQ(root.parentUnitId, kNoParentUnitId);
}

TEST(Instance, GainReductionIsZeroAfterConstruction)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  auto* gr = plug.Query<Presonus::IGainReductionInfo>();
  ASSERT_NE(gr, nullptr);
  const double value = gr->getGainReductionValueInDb();
  EXPECT_EQ(value, 0.0);
  // 0.0 and -0.0 compare equal, so the check above would let a negative zero through; only the
  // sign bit tells them apart.
  EXPECT_FALSE(std::signbit(value));
}

TEST(Instance, EditorViewIsOfferedOnlyForTheEditorName)
{
  HostModule module;
  HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  // A null name must be refused like an unknown one, without being read as text.
  EXPECT_EQ(plug.Controller()->createView(nullptr), nullptr);
  EXPECT_EQ(plug.Controller()->createView("other"), nullptr);
}

TEST(Module, LoadsFromTheBundleFolderAsHostsDo)
{
  // .../TalvernQuorvel.vst3/Contents/x86_64-linux/TalvernQuorvel.so -> .../TalvernQuorvel.vst3
  // (on Windows .../Contents/x86_64-win/TalvernQuorvel.vst3)
  const std::string library = HostModule::DefaultLibraryPath();
  // rfind takes the last "/Contents/", so a folder of the same name higher up does not cut the
  // path short.
  const std::string bundle = library.substr(0, library.rfind("/Contents/"));
  using std::filesystem::path;
  // Compared as paths, not as strings, so that a different kind of separator on Windows does not
  // count as a difference.
  EXPECT_EQ(path(HostModule::ResolveLibraryPath(bundle)), path(library));
  // With a trailing slash the path's last component is empty, yet the library must still be named
  // after the bundle.
  EXPECT_EQ(path(HostModule::ResolveLibraryPath(bundle + "/")), path(library));
  HostModule module(bundle);
  EXPECT_TRUE(module.IsLoaded()) << module.Error();
}
