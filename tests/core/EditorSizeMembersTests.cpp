/*
 * Runs a plug-in instance against a fake host, clock and window geometry, and checks how UI scales
 * and host window sizes are turned into each other. SetUIScale changes the draw scale and asks the
 * host for the matching window; OnParentWindowResize takes the host's size and either picks a
 * scale that fits or asks for the old size back. Both end in the recorded width and height, which
 * the tests read through Recorded. OnIdle drives the delayed size re-checks, with the time moved
 * by hand.
 */
#include "core/EditorSize.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IEditorHost.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace
{
using Size = std::pair<int, int>;

// Records what the plug-in asks of the host; may call back into the plug-in like real hosts do.
class RecordingEditorHost : public iplug::IEditorHost
{
public:
  bool RequestHostResize(int w, int h) override
  {
    // Stored before the callback runs, so a nested request made from inside mOnRequest would be
    // listed after the one that caused it.
    mRequests.emplace_back(w, h);
    if (mOnRequest)
      mOnRequest(w, h);
    return true;
  }
  std::vector<Size> mRequests;
  std::function<void(int, int)> mOnRequest;
};

constexpr std::int64_t kMs = 1'000'000;

// One plug-in with a headless editor opened the way the view opens it, a fake clock and fake
// native window geometry.
class EditorSizeMembers : public ::testing::Test
{
protected:
  // The hooks read mNowNs and mRects at each call, so a test can change either after the plug-in
  // exists.
  void SetUp() override
  {
    mPlug = std::make_unique<TalvernQuorvel>(iplug::InstanceInfo{});
    mPlug->SetEditorHost(&mHost);
    mPlug->mSteadyClockNs = [this] { return mNowNs; };
    mPlug->mReadEditorWindowRects = [this](void*, iplug::EditorWindowRects& rects) {
      rects = mRects;
      return rects.hasOwn || rects.hasParent;
    };
  }

  void TearDown() override
  {
    if (mGraphics)
      CloseEditor();
  }

  // The fixture owns the graphics object and the plug-in gets a raw pointer to it. Limits and
  // screen scale are set before SetUI and OnUIOpen, so the opening code finds them in place.
  void OpenEditor(float screenScale = 1.0f)
  {
    mGraphics.reset(mPlug->mMakeGraphicsFunc());
    mGraphics->SetScaleConstraints(0.5f, 1.5f);
    mGraphics->SetScreenScale(screenScale);
    mPlug->SetUI(mGraphics.get());
    mPlug->OnUIOpen();
  }

  // OnUIClose comes first because it still needs the draw scale of the graphics object, see
  // CloseTakesTheScaleTheResizerLeft. The plug-in's pointer is cleared before the object is freed,
  // so it is not left dangling.
  void CloseEditor()
  {
    mPlug->OnUIClose();
    mPlug->SetUI(nullptr);
    mGraphics.reset();
  }

  // Size in host pixels, with UI scale and screen scale applied: 800 x 1.5 x 1.5 gives 1800.
  Size Recorded() const { return {mPlug->GetEditorWidth(), mPlug->GetEditorHeight()}; }

  std::unique_ptr<TalvernQuorvel> mPlug;
  std::unique_ptr<iplug::IGraphics> mGraphics;
  RecordingEditorHost mHost;
  std::int64_t mNowNs = 0;
  iplug::EditorWindowRects mRects;
};

TEST_F(EditorSizeMembers, ConstrainAcceptsEveryScaleOfEveryViewAtBothScreenScales)
{
  OpenEditor();
  for (float screenScale : {1.0f, 1.5f})
  {
    mGraphics->SetScreenScale(screenScale);
    for (bool edu : {false, true})
    {
      for (bool expert : {false, true})
      {
        mPlug->mEduView = edu;
        mPlug->mExpertPanelOpen = expert;
        const int baseW = mPlug->GetBaseWidth(), baseH = mPlug->GetBaseHeight();
        for (float scale : kUIScales)
        {
          // Rounded here, while ScaledEditorSize truncates: 1060 x 0.85 x 1.5 = 1351.5 becomes
          // 1352 here and 1351 there. The tolerance has to absorb that pixel.
          const int w = RoundHalfAwayToInt(baseW * scale * screenScale);
          const int h = RoundHalfAwayToInt(baseH * scale * screenScale);
          // The second size is one pixel off in opposite directions, inside the tolerance of
          // screen scale plus one, and has to come back unchanged instead of being snapped.
          for (const Size& proposed : {Size{w, h}, Size{w + 1, h - 1}})
          {
            int cw = proposed.first, ch = proposed.second;
            EXPECT_TRUE(mPlug->ConstrainEditorResize(cw, ch)) << w << "x" << h << " ss " << screenScale;
            EXPECT_EQ(Size(cw, ch), proposed);
          }
        }
      }
    }
  }
}

// An accepted size stays as proposed; a refused one is overwritten with the base size at the
// smaller of the two ratios, clamped to 0.5 to 1.5. For 1000 x 1000 in the edu view, 1000 / 1280 =
// 0.78125 is the smaller one, and 744 x 0.78125 = 581.25 gives 1000 x 581. For 3000 x 1200 with
// the expert panel at screen scale 1.5, the height ratio 1200 / 1.5 / 800 = 1.0 wins and gives
// 1590 x 1200.
TEST_F(EditorSizeMembers, ConstrainReplacesOtherSizesByTheFittedScale)
{
  struct Case { bool edu, expert; float screenScale; Size proposed; bool accepted; Size result; };
  const Case cases[] = {
    {false, false, 1.0f, {800, 800}, true, {800, 800}},      // the base size
    {false, false, 1.0f, {1200, 1200}, true, {1200, 1200}},
    {false, false, 1.0f, {601, 599}, true, {601, 599}},
    {false, false, 1.0f, {1000, 700}, false, {700, 700}},    // scale 0.875, the smaller ratio
    {false, false, 1.0f, {701, 700}, true, {701, 700}},      // candidate within one pixel
    {false, false, 1.0f, {100, 100}, false, {400, 400}},
    {false, false, 1.0f, {4000, 4000}, false, {1200, 1200}},
    {false, false, 1.0f, {0, 0}, false, {800, 800}},         // fallback scale 1.0
    {false, false, 1.0f, {-10, 600}, false, {800, 800}},
    {false, false, 1.0f, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, false, {1200, 1200}},
    {false, false, 1.5f, {902, 902}, true, {902, 902}},
    // Not a listed scale at 1.5, but the proportional scale 0.7525 reproduces it exactly.
    {false, false, 1.5f, {903, 903}, true, {903, 903}},
    {false, false, 1.5f, {1000, 700}, false, {700, 700}},
    {true, false, 1.0f, {1280, 744}, true, {1280, 744}},
    {true, false, 1.0f, {1000, 1000}, false, {1000, 581}},
    {true, true, 1.0f, {1540, 1000}, false, {1540, 744}},
    {false, true, 1.5f, {3000, 1200}, false, {1590, 1200}},
  };
  OpenEditor();
  for (const Case& c : cases)
  {
    mPlug->mEduView = c.edu;
    mPlug->mExpertPanelOpen = c.expert;
    mGraphics->SetScreenScale(c.screenScale);
    int w = c.proposed.first, h = c.proposed.second;
    EXPECT_EQ(mPlug->ConstrainEditorResize(w, h), c.accepted) << c.proposed.first << "x" << c.proposed.second;
    EXPECT_EQ(Size(w, h), c.result) << c.proposed.first << "x" << c.proposed.second;
  }
}

TEST_F(EditorSizeMembers, ConstrainWithoutEditorOrWithABadScreenScaleUsesScreenScaleOne)
{
  int w = 1000, h = 700;
  EXPECT_FALSE(mPlug->ConstrainEditorResize(w, h));
  EXPECT_EQ(Size(w, h), Size(700, 700));

  OpenEditor();
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
  {
    mGraphics->SetScreenScale(bad);
    // ConstrainEditorResize writes its answer into both arguments, so the proposal is restored for
    // each round.
    w = 1000;
    h = 700;
    EXPECT_FALSE(mPlug->ConstrainEditorResize(w, h));
    EXPECT_EQ(Size(w, h), Size(700, 700));
  }
}

TEST_F(EditorSizeMembers, SetUIScaleClampsRefusesNonFiniteAndAsksTheHost)
{
  OpenEditor();
  struct Case { float requested; float applied; Size hostSize; };
  const Case cases[] = {
    {1.0f, 1.0f, {800, 800}},
    {2.0f, 1.5f, {1200, 1200}},
    {0.1f, 0.5f, {400, 400}},
    {0.85f, 0.85f, {680, 680}},
  };
  for (const Case& c : cases)
  {
    mHost.mRequests.clear();
    mPlug->SetUIScale(c.requested);
    EXPECT_FLOAT_EQ(mPlug->mUIScale, c.applied);
    EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), c.applied);
    EXPECT_EQ(mHost.mRequests, std::vector<Size>{c.hostSize}) << c.requested;
    EXPECT_EQ(Recorded(), c.hostSize);
    EXPECT_FALSE(mPlug->mKeepScaleOnNextResize);
    EXPECT_FALSE(mPlug->mResizing);
  }
  mHost.mRequests.clear();
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
  {
    // ClampUIScale passes NaN through, so clamping alone would not keep it out of the state. 0.85
    // is what the last case above left behind.
    mPlug->SetUIScale(bad);
    EXPECT_FLOAT_EQ(mPlug->mUIScale, 0.85f);
    EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 0.85f);
  }
  EXPECT_TRUE(mHost.mRequests.empty());

  // A view change goes through the same call and resizes to the new base size.
  mPlug->mEduView = true;
  mPlug->mExpertPanelOpen = true;
  // The scale stays 0.85, but the base size is now 1540 x 744, so the window becomes 1309 x 632
  // (632.4 truncated).
  mPlug->SetUIScale(mGraphics->GetDrawScale());
  EXPECT_EQ(mGraphics->Width(), 1540);
  EXPECT_EQ(mGraphics->Height(), 744);
  EXPECT_EQ(mHost.mRequests, std::vector<Size>{Size(1309, 632)});
}

TEST_F(EditorSizeMembers, SetUIScaleWithoutEditorDoesNothing)
{
  // Without an editor even a valid scale is dropped: 0.85 is what a new instance starts with, and
  // the keep flag stays set for the first host resize after opening.
  mPlug->SetUIScale(1.25f);
  EXPECT_FLOAT_EQ(mPlug->mUIScale, 0.85f);
  EXPECT_TRUE(mPlug->mKeepScaleOnNextResize);
  EXPECT_TRUE(mHost.mRequests.empty());
}

TEST_F(EditorSizeMembers, HostCallbacksDuringOurOwnResizeAreIgnored)
{
  OpenEditor();
  // The host answers the request by resizing its window to something else at once.
  mHost.mOnRequest = [this](int, int) {
    // Both calls arrive before RequestHostResize has returned. If the nested SetUIScale were let
    // through, it would replace 1.25 by 0.5 and could ask the host again, re-entering this
    // callback.
    mPlug->OnParentWindowResize(1360, 1360);
    mPlug->SetUIScale(0.5f);
  };
  mPlug->SetUIScale(1.25f);
  EXPECT_FLOAT_EQ(mPlug->mUIScale, 1.25f);
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.25f);
  EXPECT_EQ(mHost.mRequests, std::vector<Size>{Size(1000, 1000)});
  EXPECT_EQ(Recorded(), Size(1000, 1000));
}

TEST_F(EditorSizeMembers, ParentResizeSelectsFittingScalesAndSendsOthersBack)
{
  OpenEditor();
  // The first host resize after opening keeps the scale; it fits here.
  mPlug->OnParentWindowResize(680, 680);
  EXPECT_FALSE(mPlug->mKeepScaleOnNextResize);
  EXPECT_EQ(Recorded(), Size(680, 680));

  // The steps run in order on one editor, so the scale one step leaves is the one the next refused
  // size returns to. For 1000 x 700 the smaller ratio is 0.875, but 700 x 700 is 300 px narrower
  // than the window, so it does not fit.
  struct Step { Size host; float scale; Size recorded; std::vector<Size> requests; };
  const Step steps[] = {
    {{680, 680}, 0.85f, {680, 680}, {}},
    {{1000, 1000}, 1.25f, {1000, 1000}, {}},      // a listed scale
    {{700, 700}, 0.875f, {700, 700}, {}},         // proportional to the base size
    // Matches no scale (1.7 clamps to 1.5, which does not fit): the scale stays, and the host's
    // size is recorded first so that the request back to 700 x 700 reaches the host.
    {{1360, 1360}, 0.875f, {700, 700}, {{700, 700}}},
    {{1000, 700}, 0.875f, {700, 700}, {{700, 700}}},
  };
  for (const Step& s : steps)
  {
    mHost.mRequests.clear();
    mPlug->OnParentWindowResize(s.host.first, s.host.second);
    EXPECT_FLOAT_EQ(mPlug->mUIScale, s.scale) << s.host.first;
    EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), s.scale) << s.host.first;
    EXPECT_EQ(Recorded(), s.recorded) << s.host.first;
    EXPECT_EQ(mHost.mRequests, s.requests) << s.host.first;
  }
  // The graphics object never asks the host itself here: the host has already sized its window.
  mHost.mRequests.clear();
  mPlug->OnParentWindowResize(1200, 1200);
  EXPECT_TRUE(mHost.mRequests.empty());
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.5f);
}

TEST_F(EditorSizeMembers, ParentResizeAtScreenScaleOneAndAHalf)
{
  OpenEditor(1.5f);
  // SetUIScale clears the keep flag; otherwise the resize below would count as the first after
  // opening and leave the scale at 0.85.
  mPlug->SetUIScale(0.85f);
  mHost.mRequests.clear();
  mPlug->OnParentWindowResize(1800, 1800);
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.5f);
  EXPECT_EQ(Recorded(), Size(1800, 1800));
  EXPECT_TRUE(mHost.mRequests.empty());
  // The smaller ratio 1000 / 1200 would give 1000 x 1000, which misses the height by 100 px.
  mPlug->OnParentWindowResize(1000, 1100);   // no fit: back to 1800 x 1800
  EXPECT_EQ(mHost.mRequests, std::vector<Size>{Size(1800, 1800)});
}

TEST_F(EditorSizeMembers, ParentResizeIgnoresBadSizesAndAClosedEditor)
{
  // A resize reported while no editor is open must not use up the keep flag, which is meant for
  // the first one after opening.
  mPlug->OnParentWindowResize(1000, 1000);
  EXPECT_FLOAT_EQ(mPlug->mUIScale, 0.85f);
  EXPECT_TRUE(mPlug->mKeepScaleOnNextResize);

  OpenEditor();
  mPlug->SetUIScale(0.85f);
  for (const Size& bad : {Size{0, 1000}, Size{1000, -1}})
  {
    mPlug->OnParentWindowResize(bad.first, bad.second);
    EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 0.85f);
    EXPECT_EQ(Recorded(), Size(680, 680));
  }
}

TEST_F(EditorSizeMembers, ReopenKeepsViewPanelAndScale)
{
  OpenEditor();
  mPlug->mEduView = true;
  mPlug->mExpertPanelOpen = true;
  mPlug->SetUIScale(1.25f);
  mPlug->mAboutVisible = true;
  mPlug->mRestartNoticeVisible = true;
  mPlug->mSidechainListen = true;
  CloseEditor();

  // The two overlays and the listen switch end with the editor session, while view, panel and
  // scale survive it.
  EXPECT_FALSE(mPlug->mAboutVisible);
  EXPECT_FALSE(mPlug->mRestartNoticeVisible);
  EXPECT_FALSE(mPlug->mSidechainListen.load());
  EXPECT_TRUE(mPlug->mKeepScaleOnNextResize);
  EXPECT_EQ(Recorded(), Size(1925, 930));

  OpenEditor();
  EXPECT_EQ(mGraphics->Width(), 1540);
  EXPECT_EQ(mGraphics->Height(), 744);
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.25f);

  // The host's first resize after reopening keeps the scale, even for a size of another scale,
  // and is asked back to the editor's size.
  mHost.mRequests.clear();
  // 1309 x 632 is scale 0.85 in this view, so without the keep flag it would have been selected.
  mPlug->OnParentWindowResize(1309, 632);
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.25f);
  EXPECT_EQ(mHost.mRequests, std::vector<Size>{Size(1925, 930)});
  EXPECT_FALSE(mPlug->mKeepScaleOnNextResize);
}

TEST_F(EditorSizeMembers, CloseTakesTheScaleTheResizerLeft)
{
  OpenEditor();
  // This bypasses SetUIScale, so the plug-in learns of the new scale when OnUIClose takes it from
  // the graphics object; 800 x 1.1 = 880.
  mGraphics->Resize(800, 800, 1.1f, false);   // a free scale from the corner resizer
  CloseEditor();
  EXPECT_FLOAT_EQ(mPlug->mUIScale, 1.1f);
  EXPECT_EQ(Recorded(), Size(880, 880));
}

struct RecheckCase
{
  const char* name;
  iplug::EHost host;
  iplug::EditorWindowRects rects;
  std::vector<Size> requests;   // after both re-checks
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RecheckCase& c, std::ostream* os)
{
  *os << c.name;
}

class EditorSizeRechecks : public EditorSizeMembers, public ::testing::WithParamInterface<RecheckCase>
{
};

TEST_P(EditorSizeRechecks, ShrinkOnlyAWindowLargerThanTheEditorInPreSonus)
{
  const RecheckCase& c = GetParam();
  // Host, geometry and clock are in place before opening, which schedules the re-checks. Starting
  // at 1000 ms instead of zero shows that the delays count from the opening.
  mPlug->SetHost(c.host);
  mRects = c.rects;
  mNowNs = 1000 * kMs;
  OpenEditor();
  // Any non-null handle will do, since the fixture's rectangle reader ignores it. With none, the
  // pending re-checks are dropped, see RechecksStopWithoutAWindowOrAfterAUserResize.
  mGraphics->SetWindow(reinterpret_cast<void*>(0x1));
  mHost.mRequests.clear();

  // 20 ms ticks for a second and a half: checks run at about 200 and 700 ms, then never again.
  std::vector<std::int64_t> requestTimes;
  // 200 and 700 are multiples of the 20 ms tick, so the noted times match exactly. mRects does not
  // react to a request, so the second check finds the window still too large and asks again.
  for (std::int64_t t = 0; t <= 1500 * kMs; t += 20 * kMs)
  {
    mNowNs = 1000 * kMs + t;
    const std::size_t before = mHost.mRequests.size();
    mPlug->OnIdle();
    if (mHost.mRequests.size() != before)
      requestTimes.push_back(t / kMs);
  }
  EXPECT_EQ(mHost.mRequests, c.requests);
  if (c.requests.size() == 2)
  {
    EXPECT_EQ(requestTimes, (std::vector<std::int64_t>{200, 700}));
  }
  EXPECT_EQ(mPlug->mSizeRecheckCount, 0);
  EXPECT_EQ(Recorded(), Size(680, 680));
  EXPECT_FALSE(mPlug->mResizing);
}

iplug::EditorWindowRects Rects(bool hasOwn, Size own, bool hasParent, Size parent)
{
  iplug::EditorWindowRects rects;
  rects.hasOwn = hasOwn;
  rects.own = {own.first, own.second};
  rects.hasParent = hasParent;
  rects.parent = {parent.first, parent.second};
  return rects;
}

// The editor is 680 x 680 throughout. 700 is 20 px over and triggers both checks, 684 is within
// the 4 px slack, and a parent of 600 x 700 is too narrow to count as larger. Either the parent or
// the own window is enough. OtherHost repeats the first rectangles, so the host type alone makes
// the difference.
INSTANTIATE_TEST_SUITE_P(
  Hosts, EditorSizeRechecks,
  ::testing::Values(
    RecheckCase{"PreSonusParentWider", iplug::kHostPreSonus, Rects(true, {680, 680}, true, {700, 680}), {{680, 680}, {680, 680}}},
    RecheckCase{"PreSonusParentFourWider", iplug::kHostPreSonus, Rects(true, {680, 680}, true, {684, 680}), {}},
    RecheckCase{"PreSonusParentSmaller", iplug::kHostPreSonus, Rects(true, {680, 680}, true, {600, 700}), {}},
    RecheckCase{"PreSonusOwnWindowWider", iplug::kHostPreSonus, Rects(true, {680, 720}, true, {680, 680}), {{680, 680}, {680, 680}}},
    RecheckCase{"PreSonusNoParent", iplug::kHostPreSonus, Rects(true, {700, 700}, false, {}), {{680, 680}, {680, 680}}},
    RecheckCase{"PreSonusNothingReadable", iplug::kHostPreSonus, Rects(false, {}, false, {}), {}},
    RecheckCase{"OtherHost", iplug::kHostUnknown, Rects(true, {680, 680}, true, {700, 680}), {}}),
  [](const ::testing::TestParamInfo<RecheckCase>& info) { return std::string(info.param.name); });

TEST_F(EditorSizeMembers, RecheckRecordsTheHostSizeFirstSoTheRequestReachesIt)
{
  mPlug->SetHost(iplug::kHostPreSonus);
  mRects = Rects(true, {680, 680}, true, {720, 700});
  OpenEditor();
  mGraphics->SetWindow(reinterpret_cast<void*>(0x1));
  std::vector<Size> recordedAtRequest;
  // Samples the recorded size from inside the request, while it holds the host's size; afterwards
  // it is 680 x 680 again.
  mHost.mOnRequest = [this, &recordedAtRequest](int, int) { recordedAtRequest.push_back(Recorded()); };
  mHost.mRequests.clear();
  // The editor opened at time 0, so just the first of the two checks is due.
  mNowNs = 200 * kMs;
  mPlug->OnIdle();
  EXPECT_EQ(mHost.mRequests, std::vector<Size>{Size(680, 680)});
  // The delegate passed the request on because the recorded size was the host's, not the editor's.
  EXPECT_EQ(recordedAtRequest, std::vector<Size>{Size(720, 700)});
  EXPECT_EQ(Recorded(), Size(680, 680));
}

TEST_F(EditorSizeMembers, RechecksStopWithoutAWindowOrAfterAUserResize)
{
  mPlug->SetHost(iplug::kHostPreSonus);
  mRects = Rects(true, {700, 700}, true, {700, 700});
  OpenEditor();   // headless: no window
  EXPECT_EQ(mPlug->mSizeRecheckCount, 2);
  mNowNs = 200 * kMs;
  mPlug->OnIdle();
  EXPECT_EQ(mPlug->mSizeRecheckCount, 0);

  CloseEditor();
  OpenEditor();
  mGraphics->SetWindow(reinterpret_cast<void*>(0x1));
  EXPECT_EQ(mPlug->mSizeRecheckCount, 2);
  // A scale change cancels both pending checks. The editor reopened at 200 ms, so the idle call at
  // 1000 ms is past both due times and still must not ask.
  mPlug->SetUIScale(1.0f);
  EXPECT_EQ(mPlug->mSizeRecheckCount, 0);
  mHost.mRequests.clear();
  mNowNs = 1000 * kMs;
  mPlug->OnIdle();
  EXPECT_TRUE(mHost.mRequests.empty());
}
} // namespace
