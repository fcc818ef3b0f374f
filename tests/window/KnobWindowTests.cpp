// A knob in a real editor window: an X drag (button, pointer motion, release) reaches the host as
// one balanced gesture, and the cursor is hidden while it lasts and back where it was afterwards.
#include "framework/graphics/IGraphics.h"
#include "tests/host/FakeComponentHandler.h"

// The fixture brings X11 in: its macros (Bool, None, ...) clash with ordinary names.
#include "PluginWindowFixture.h"
#include <X11/extensions/Xfixes.h>

namespace
{
using namespace Steinberg;
using testhost::FakeComponentHandler;

class KnobWindow : public tqtest::PluginWindowFixture
{
protected:
  void SetUp() override
  {
    PluginWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    int eventBase = 0;
    int errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(mHost.Get(), &eventBase, &errorBase)) << "the X server shows no cursor images";
  }

  Window Open() { return PluginWindowFixture::Open(true, 1.f, &mHandler); }

  // The cursor the server shows now is the editor's blank one: one pixel, fully transparent.
  bool CursorIsBlank() const
  {
    XFixesCursorImage* image = XFixesGetCursorImage(mHost.Get());
    if (!image)
      return false;
    const bool blank = image->width == 1 && image->height == 1 && (image->pixels[0] >> 24) == 0;
    XFree(image);
    return blank;
  }

  void PointerIn(Window window, int& x, int& y) const
  {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned mask = 0;
    XQueryPointer(mHost.Get(), window, &root, &child, &rootX, &rootY, &x, &y, &mask);
  }

  FakeComponentHandler mHandler;
};

TEST_F(KnobWindow, AnXDragOnThresholdIsOneGestureWithTheCursorHiddenUntilTheRelease)
{
  const Window child = Open();
  ASSERT_NE(child, 0u);
  mPlug->GetParam(kThreshold)->Set(-40.0);
  mPlug->GetUI()->SendParameterValueFromDelegate(kThreshold, mPlug->GetParam(kThreshold)->GetNormalized());

  // The real pointer rests on the knob; the events say the rest.
  const int x = 103;
  const int y = 596;
  XWarpPointer(mHost.Get(), 0, child, 0, 0, 0, 0, x, y);
  Pump(2);
  EXPECT_FALSE(CursorIsBlank());

  mHost.SendButton(child, true, x, y, Button1);
  Pump(2);
  for (int step = 1; step <= 8; ++step)
  {
    mHost.SendMotion(child, x, y - 13 * step, Button1Mask);
    Pump(2);
  }
  EXPECT_TRUE(CursorIsBlank()) << "hidden during the drag";
  mHost.SendButton(child, false, x, y - 104, Button1, Button1Mask);
  Pump(3);
  EXPECT_FALSE(CursorIsBlank()) << "shown again after the release";
  int px = 0;
  int py = 0;
  PointerIn(child, px, py);
  EXPECT_EQ(px, x);
  EXPECT_EQ(py, y);

  // 104 pixels of a 130-pixel knob: a fifth of the range, 12 dB.
  EXPECT_NEAR(mPlug->GetParam(kThreshold)->Value(), -28.0, 1e-6);
  const auto& events = mHandler.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().kind, FakeComponentHandler::kBegin);
  EXPECT_EQ(events.back().kind, FakeComponentHandler::kEnd);
  for (size_t i = 0; i < events.size(); ++i)
  {
    EXPECT_EQ(events[i].id, static_cast<Vst::ParamID>(kThreshold)) << i;
    if (i > 0 && i + 1 < events.size())
    {
      EXPECT_EQ(events[i].kind, FakeComponentHandler::kPerform) << i;
    }
  }
}
} // namespace
