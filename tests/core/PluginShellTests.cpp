// TalvernQuorvel as its host-facing overrides see it, driven directly (no module loading).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FakeComponentHandler.h"
#include "FakeHostApplication.h"
#include "core/TalvernQuorvel.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::FakeComponentHandler;

namespace
{
// The plug-in is reference counted, so the smart pointer gives back its reference through release
// instead of deleting the object itself.
struct PlugDeleter
{
  void operator()(TalvernQuorvel* plug) const { plug->release(); }
};
using PlugPtr = std::unique_ptr<TalvernQuorvel, PlugDeleter>;

PlugPtr MakePlug()
{
  return PlugPtr(new TalvernQuorvel(iplug::InstanceInfo{}));
}

// Builds a state of the given number of doubles, 8 bytes each, and on request a 4-byte integer
// behind them. Value 13 is 1.0 and the rest are 0.5.
iplug::IByteChunk ChunkOf(int values, bool withFlag)
{
  iplug::IByteChunk chunk;
  for (int i = 0; i < values; ++i)
    chunk.PutDouble(i == 13 ? 1.0 : 0.5);
  if (withFlag)
    chunk.PutInt32(0);
  return chunk;
}
} // namespace

TEST(PluginShell, ConstructedState)
{
  PlugPtr plug = MakePlug();
  EXPECT_EQ(plug->NParams(), kNumParams);
  EXPECT_EQ(plug->GetEditorWidth(), 680);
  EXPECT_EQ(plug->GetEditorHeight(), 680);
  EXPECT_EQ(plug->mAdviceFocus, kAttack);
  EXPECT_TRUE(plug->mCurveRange60[kCompressorClean]);
  EXPECT_FALSE(plug->mCurveRange60[kCompressorOpto] || plug->mCurveRange60[kCompressorFet] ||
               plug->mCurveRange60[kCompressorVca]);
  EXPECT_EQ(plug->mInputPeakDb[0], 0.f) << "0 dB before the first reset";
  EXPECT_EQ(plug->mGrHistory[0].inputDb, -60.f);
  EXPECT_EQ(plug->GetPluginVersion(), 327680);
  EXPECT_EQ(plug->GetUniqueID(), 0x54767172);
  EXPECT_EQ(plug->GetMfrID(), 0x546C766E);
  EXPECT_TRUE(static_cast<bool>(plug->mLayoutFunc));
}

TEST(PluginShell, HostIdentifierFromApplicationName)
{
  struct Case
  {
    std::u16string name;
    iplug::EHost host;
  };
  // Two spellings with different case and word order must give the same host, and a name without a
  // match gives the unknown host.
  const Case cases[] = {{u"PreSonus Studio One", iplug::kHostPreSonus},
                        {u"studio one (presonus)", iplug::kHostPreSonus},
                        {u"Ardour", iplug::kHostUnknown}};
  for (const Case& c : cases)
  {
    PlugPtr plug = MakePlug();
    testhost::FakeHostApplication host(c.name);
    ASSERT_EQ(plug->initialize(&host), kResultOk);
    EXPECT_EQ(plug->GetHost(), c.host);
    plug->terminate();
    // The one remaining reference is the test's own. A higher count after terminate would mean the
    // plug-in still holds the context, which dies at the end of this scope.
    EXPECT_EQ(host.RefCount(), 1u) << "the host context is not kept";
  }
}

TEST(PluginShell, EditorGesturesReachTheComponentHandler)
{
  PlugPtr plug = MakePlug();
  FakeComponentHandler handler;
  ASSERT_EQ(plug->setComponentHandler(&handler), kResultOk);

  plug->BeginInformHostOfParamChangeFromUI(kThreshold);
  plug->BeginInformHostOfParamChangeFromUI(kThreshold); // nested begin: ignored
  plug->SendParameterValueFromUI(kThreshold, 0.5);
  plug->EndInformHostOfParamChangeFromUI(kThreshold);
  plug->EndInformHostOfParamChangeFromUI(kThreshold); // no open gesture: ignored
  plug->SendParameterValueFromUI(kRatio, 1.0);  // outside a gesture: a whole gesture of its own
  plug->SendParameterValueFromUI(kNumParams, 1.0); // out of range: nothing

  using E = FakeComponentHandler;
  // Seven calls leave six events: the repeated begin, the extra end and the out-of-range index add
  // nothing, while the single ratio change is wrapped in a begin and an end.
  const std::vector<std::tuple<E::EKind, ParamID, double>> expected = {
    {E::kBegin, kThreshold, 0}, {E::kPerform, kThreshold, 0.5}, {E::kEnd, kThreshold, 0},
    {E::kBegin, kRatio, 0},     {E::kPerform, kRatio, 1.0},     {E::kEnd, kRatio, 0}};
  ASSERT_EQ(handler.Events().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(handler.Events()[i].kind, std::get<0>(expected[i])) << i;
    EXPECT_EQ(handler.Events()[i].id, std::get<1>(expected[i])) << i;
    EXPECT_EQ(handler.Events()[i].value, std::get<2>(expected[i])) << i;
  }
  // The normalised values must also arrive in the plug-in's own parameters, converted to plain
  // units: 0.5 becomes -30 dB and 1.0 becomes a ratio of 20.
  EXPECT_DOUBLE_EQ(plug->GetParam(kThreshold)->Value(), -30.0);
  EXPECT_DOUBLE_EQ(plug->GetParam(kRatio)->Value(), 20.0);
  // The handler is declared after the plug-in and is therefore destroyed first, so the plug-in has
  // to let go of it here.
  plug->setComponentHandler(nullptr);
  EXPECT_EQ(handler.RefCount(), 1u);
}

TEST(PluginShell, GainReductionReportedToTheHost)
{
  PlugPtr plug = MakePlug();
  struct Case
  {
    float hostGr;
    double reported;
  };
  // The host gets the stored reduction with its sign turned. A negative or NaN value in the store
  // is reported as 0.
  const Case cases[] = {{3.5f, -3.5}, {0.f, 0.0}, {-2.f, 0.0}, {std::nanf(""), 0.0}};
  for (const Case& c : cases)
  {
    plug->mHostGrDb = c.hostGr;
    const double value = plug->getGainReductionValueInDb();
    EXPECT_EQ(value, c.reported) << c.hostGr;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs its own test; simply negating
    // a stored 0 would produce -0.0.
    EXPECT_FALSE(c.reported == 0.0 && std::signbit(value)) << "never -0.0";
  }
  plug->mHostGrDb = 2.f;
  plug->setActive(1);
  EXPECT_EQ(plug->getGainReductionValueInDb(), 0.0) << "activation clears the host value";
}

TEST(PluginShell, StatePositionsAndListenSwitch)
{
  struct Case
  {
    int values;
    bool withFlag;
    int position;
  };
  // The returned position is 8 bytes times the number of doubles, and the trailing flag is not
  // counted: 28 values with a flag are 228 bytes long but give 224. Shorter states are accepted as
  // well, such as 13 values ending at 104.
  const Case cases[] = {{28, true, 224}, {13, true, 104}, {15, false, 120}, {20, true, 160}, {25, false, 200}};
  for (const Case& c : cases)
  {
    PlugPtr plug = MakePlug();
    // Switched on beforehand so that the check below proves the restore turned it off.
    plug->mSidechainListen = true;
    EXPECT_EQ(plug->UnserializeState(ChunkOf(c.values, c.withFlag), 0), c.position) << c.values;
    EXPECT_FALSE(plug->mSidechainListen) << "a restore never starts listening";
  }
  PlugPtr plug = MakePlug();
  plug->mSidechainListen = true;
  // The chunk is 28 * 8 + 4 = 228 bytes long, so 229 lies just past its end. The next line tries
  // the other side, a negative start.
  EXPECT_EQ(plug->UnserializeState(ChunkOf(28, true), 229), -1);
  EXPECT_EQ(plug->UnserializeState(ChunkOf(28, true), -1), -1);
  EXPECT_TRUE(plug->mSidechainListen) << "an invalid start position changes nothing";
}
