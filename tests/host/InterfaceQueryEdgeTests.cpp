// Every way a host asks the module for an object: a request that cannot be met leaves the host's
// pointer null, whatever it held before, so a host that checks the pointer rather than the result
// never uses a stale one.
#include <gtest/gtest.h>

#include <string>

#include "HostedPlugin.h"
#include "framework/vst3/IPlugView.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
void* const kStale = reinterpret_cast<void*>(0x1);

TEST(InterfaceQueryEdges, FactoryRefusalsLeaveTheCallersPointerNull)
{
  testhost::HostModule module;
  IPluginFactory* factory = module.Factory();
  ASSERT_NE(factory, nullptr) << module.Error();
  const std::string cid = module.FirstClassId();
  const char unknownIid[16] = {4, 5, 6};

  struct Case
  {
    const char* name;
    const char* cid;
    const char* iid;
    tresult expected;
  };
  // An unknown class and an interface the instance lacks: Factory.CreateInstanceRefusesBadRequestsWithNullObject.
  const Case cases[] = {
    {"unknown interface", cid.data(), unknownIid, kNoInterface},
    {"no class id", nullptr, IComponent::iid.Data(), kInvalidArgument},
    {"no interface id", cid.data(), nullptr, kInvalidArgument},
  };
  for (const Case& c : cases)
  {
    void* obj = kStale;
    EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), c.expected) << c.name;
    EXPECT_EQ(obj, nullptr) << c.name;
  }

  void* obj = kStale;
  EXPECT_EQ(factory->queryInterface(unknownIid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = kStale;
  EXPECT_EQ(factory->queryInterface(nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
}

TEST(InterfaceQueryEdges, InstanceAndViewRefusalsLeaveTheCallersPointerNull)
{
  testhost::HostModule module;
  testhost::HostedPlugin plug(module);
  ASSERT_TRUE(plug.IsValid()) << module.Error();
  const char unknownIid[16] = {4, 5, 6};

  void* obj = kStale;
  EXPECT_EQ(plug.Component()->queryInterface(unknownIid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = kStale;
  EXPECT_EQ(plug.Component()->queryInterface(nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);

  IPlugView* view = plug.Controller()->createView(ViewType::kEditor);
  ASSERT_NE(view, nullptr);
  obj = kStale;
  EXPECT_EQ(view->queryInterface(unknownIid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = kStale;
  EXPECT_NE(view->queryInterface(nullptr, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);
  view->release();
  EXPECT_EQ(plug.Controller()->createView("no such view"), nullptr);
}
} // namespace
