// The editor's size belongs to the plug-in: a base size chosen by the view and the expert panel,
// times a user-interface scale. These members keep the graphics object and the host window in
// agreement with that rule, whichever side starts a resize.

#include "TalvernQuorvel.h"

#include "EditorSize.h"
#include "framework/graphics/IGraphics.h"
#include "framework/platform/WindowRects.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr std::int64_t kFirstSizeRecheckDelayNs = 200'000'000;
constexpr std::int64_t kNextSizeRecheckDelayNs = 500'000'000;
constexpr int kPreSonusSizeRechecks = 2;
// Draw scales closer than this count as equal, which spares OnParentWindowResize a pointless
// Resize.
constexpr float kScaleChangeEpsilon = 0.002f;

// Sets the re-entry guard for one resize and clears it however the resize ends.
class ResizingScope
{
public:
  explicit ResizingScope(bool& flag) : mFlag(flag) { mFlag = true; }
  ~ResizingScope() { mFlag = false; }
  ResizingScope(const ResizingScope&) = delete;
  ResizingScope& operator=(const ResizingScope&) = delete;

private:
  // The destructor writes false, not the earlier value, so scopes must not nest: each user tests
  // mResizing before opening one.
  bool& mFlag;
};

// Zero, negative, infinite and NaN scales all become 1, so a pixel size can be multiplied or
// divided by the result.
float UsableScreenScale(float screenScale)
{
  return std::isfinite(screenScale) && screenScale > 0.0f ? screenScale : 1.0f;
}

// Size of the open editor in host pixels, as the host should see it.
void EditorHostPixelSize(const iplug::IGraphics& ui, int& width, int& height)
{
  const float screenScale = UsableScreenScale(ui.GetScreenScale());
  width = ScaledEditorSize(ui.Width(), ui.GetDrawScale(), screenScale);
  height = ScaledEditorSize(ui.Height(), ui.GetDrawScale(), screenScale);
}
} // namespace

// The width depends on the view and on the expert panel, the height below on the view alone, so
// opening the panel changes only the width.
int TalvernQuorvel::GetBaseWidth() const
{
  return GetEditorBaseWidth(mEduView, mExpertPanelOpen);
}

int TalvernQuorvel::GetBaseHeight() const
{
  return GetEditorBaseHeight(mEduView);
}

// Does nothing without an open editor or while another resize runs. Otherwise the clamped scale is
// stored before Resize, so code reached from that call already reads the new mUIScale.
void TalvernQuorvel::SetUIScale(float scale)
{
  iplug::IGraphics* ui = GetUI();
  if (ui == nullptr || mResizing)
    return;
  // A scale that is not a number would reach every pixel computation; keep the one in force.
  if (!std::isfinite(scale))
    return;
  scale = ClampUIScale(scale);
  mUIScale = scale;

  // If the host answers Resize by calling OnParentWindowResize at once, that call sees the guard
  // and returns.
  ResizingScope resizing(mResizing);
  // An explicit choice of scale ends the protection left by OnUIClose and cancels the size checks
  // still due in OnIdle.
  mKeepScaleOnNextResize = false;
  mSizeRecheckCount = 0;
  ui->Resize(GetBaseWidth(), GetBaseHeight(), scale, true);
}

// Returns true when the proposed size can stand, leaving both arguments alone, and false after
// replacing them with the size of the fitted scale. No member changes here; the resize itself
// arrives through OnParentWindowResize.
bool TalvernQuorvel::ConstrainEditorResize(int& width, int& height) const
{
  const int baseWidth = GetBaseWidth();
  const int baseHeight = GetBaseHeight();
  if (width == baseWidth && height == baseHeight)
    return true;

  const iplug::IGraphics* ui = GetUI();
  const float screenScale = ui != nullptr ? UsableScreenScale(ui->GetScreenScale()) : 1.0f;
  for (float scale : kUIScales)
  {
    if (ScaleFitsHostSize(width, height, screenScale, scale, mEduView, mExpertPanelOpen))
      return true;
  }

  const float fitted = FindScaleForHostSize(width, height, screenScale, mEduView, mExpertPanelOpen);
  // With a base width of 800, a fitted scale of 1.25 and a screen scale of 1.5, the candidate is
  // 1500 pixels.
  const int candidateWidth = RoundHalfAwayToInt((static_cast<float>(baseWidth) * fitted) * screenScale);
  const int candidateHeight = RoundHalfAwayToInt((static_cast<float>(baseHeight) * fitted) * screenScale);
  // One pixel of rounding is tolerated: for a candidate of 1500, a host width of 1501 stays, while
  // 1502 is replaced. The subtraction is done in long long so that extreme host sizes cannot
  // overflow int.
  if (std::llabs(static_cast<long long>(candidateWidth) - width) <= 1
      && std::llabs(static_cast<long long>(candidateHeight) - height) <= 1)
    return true;
  width = candidateWidth;
  height = candidateHeight;
  return false;
}

// Turns a host size into a scale, redraws at that scale, and asks the host for the editor's own
// size when the two still disagree.
void TalvernQuorvel::OnParentWindowResize(int width, int height)
{
  iplug::IGraphics* ui = GetUI();
  if (ui == nullptr || width <= 0 || height <= 0 || mResizing)
    return;

  const float screenScale = ui->GetScreenScale();
  const int baseWidth = GetBaseWidth();
  const int baseHeight = GetBaseHeight();
  const bool baseSizeMatches = ui->Width() == baseWidth && ui->Height() == baseHeight;

  float scale = ClampUIScale(mUIScale);
  if (!mKeepScaleOnNextResize)
  {
    const float candidate = FindScaleForHostSize(width, height, screenScale, mEduView, mExpertPanelOpen);
    if (ScaleFitsHostSize(width, height, screenScale, candidate, mEduView, mExpertPanelOpen))
      scale = candidate;
  }
  // Tested again because a kept scale has not been compared with the host's size yet.
  const bool fits = ScaleFitsHostSize(width, height, screenScale, scale, mEduView, mExpertPanelOpen);

  {
    ResizingScope resizing(mResizing);
    // The negated comparison makes a NaN draw scale count as a change, so Resize replaces it.
    if (!baseSizeMatches || !(std::fabs(ui->GetDrawScale() - scale) <= kScaleChangeEpsilon))
      ui->Resize(baseWidth, baseHeight, scale, false);
    mUIScale = scale;

    // The host's size is recorded first even when it does not fit, so that the request below
    // differs from the recorded size and reaches the host.
    SetEditorSize(width, height);
    if (!fits)
    {
      // Read after Resize, so the request carries the size at the scale just applied.
      int editorWidth = 0, editorHeight = 0;
      EditorHostPixelSize(*ui, editorWidth, editorHeight);
      EditorResizeFromUI(editorWidth, editorHeight, true);
      SetEditorSize(editorWidth, editorHeight);
    }
  }
  // The flag protects one handled resize only; a call that returned early above leaves it set for
  // the next.
  mKeepScaleOnNextResize = false;
}

void TalvernQuorvel::OnUIOpen()
{
  iplug::IPlugVST3::OnUIOpen();
  // For any other host the count is 0 and OnIdle returns at its first test.
  mSizeRecheckCount = GetHost() == iplug::kHostPreSonus ? kPreSonusSizeRechecks : 0;
  mSizeRecheckDue = mSteadyClockNs() + kFirstSizeRecheckDelayNs;
}

void TalvernQuorvel::OnIdle()
{
  if (mSizeRecheckCount <= 0 || mResizing)
    return;
  const std::int64_t now = mSteadyClockNs();
  if (now < mSizeRecheckDue)
    return;

  iplug::IGraphics* ui = GetUI();
  if (ui == nullptr || ui->GetWindow() == nullptr)
  {
    // Without a window there is nothing to measure, and the checks stay off until the next
    // OnUIOpen.
    mSizeRecheckCount = 0;
    return;
  }
  // Counted before measuring, so a check that finds the sizes in agreement uses up a turn too.
  --mSizeRecheckCount;
  mSizeRecheckDue = now + kNextSizeRecheckDelayNs;

  int editorWidth = 0, editorHeight = 0;
  EditorHostPixelSize(*ui, editorWidth, editorHeight);

  iplug::EditorWindowRects rects;
  if (mReadEditorWindowRects)
    mReadEditorWindowRects(ui->GetWindow(), rects);
  iplug::WindowClientSize hostArea;
  // The parent window is judged first; the editor's own window counts only when the parent gives
  // no reason to act.
  if (rects.hasParent && HostAreaExceedsEditor(rects.parent.width, rects.parent.height, editorWidth, editorHeight))
    hostArea = rects.parent;
  else if (rects.hasOwn && HostAreaExceedsEditor(rects.own.width, rects.own.height, editorWidth, editorHeight))
    hostArea = rects.own;
  else
    return;

  ResizingScope resizing(mResizing);
  // The oversized area is recorded first for the same reason as in OnParentWindowResize: the
  // request must differ from the recorded size.
  SetEditorSize(hostArea.width, hostArea.height);
  EditorResizeFromUI(editorWidth, editorHeight, true);
  SetEditorSize(editorWidth, editorHeight);
}

void TalvernQuorvel::OnUIClose()
{
  mSizeRecheckCount = 0;
  mAboutVisible = false;
  mRestartNoticeVisible = false;
  // ProcessBlock then fades the listen signal out, so it does not play on with the editor closed.
  mSidechainListen.exchange(false);

  if (const iplug::IGraphics* ui = GetUI())
  {
    const float scale = ui->GetDrawScale();
    if (std::isfinite(scale))
      mUIScale = ClampUIScale(scale);
    int editorWidth = 0, editorHeight = 0;
    EditorHostPixelSize(*ui, editorWidth, editorHeight);
    SetEditorSize(editorWidth, editorHeight);
  }
  // The host's first resize after reopening then keeps the stored scale instead of deriving one
  // from the window size.
  mKeepScaleOnNextResize = true;
}

iplug::IGraphics* TalvernQuorvel::MakeGraphicsLambda()
{
  return new iplug::IGraphics(*this, GetBaseWidth(), GetBaseHeight(), mUIScale);
}

// A steady clock never runs backwards, so a change of the system time cannot upset the recheck
// delays. Only differences between its readings have a meaning.
std::int64_t TalvernQuorvel::SteadyClockNowNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
