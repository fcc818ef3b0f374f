// The educational view's advice strip: one line of teaching text about the setting touched last,
// a status dot that turns green while the compression is moderate, and the two alert badges of
// CLEAN (heavy gain reduction; a release too fast for it). It writes the page and the alerts it
// shows into the shared State, where the click zone (AdviceClick) finds them.

#include "QuorvelFaceplate.h"

#include "EditorPalette.h"
#include "FaceplateGeometry.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace
{
using iplug::IColor;

// The alerts look at the last 0.6 s of gain reduction.
constexpr std::uint32_t kAlertWindowPoints = 60;
constexpr float kGrAlertAboveDb = 6.f;
constexpr float kReleaseAlertBelowMs = 30.f;
constexpr float kReleaseAlertFromDb = 3.f;
constexpr float kCalmFromDb = 0.2f;
constexpr float kCalmUpToDb = 6.f;

// The advice pages that GetAdviceId can answer; 21 and 22 are the alerts' pages.
constexpr int kLastAdvicePage = 20;

const IColor kCalm(255, 88, 193, 137);
const IColor kBusy(255, 97, 162, 212);
constexpr int kHaloAlpha = 60;

const IColor kBadgeFill(255, 54, 40, 24);
const IColor kBadgeOutline = kPaletteGold;
constexpr float kBadgeCornerRadius = 5.f;
constexpr float kBadgeOutlineOpen = 1.7f;
constexpr float kBadgeOutlineShut = 0.85f;
constexpr float kUnderlineWidth = 1.3f;

// The largest gain reduction of the last 60 history points (fewer while the ring fills), at least
// 0; a point that is not a number counts for nothing.
float RecentGrPeakDb(const TalvernQuorvel& plug)
{
  const std::uint32_t n = plug.mGrHistoryWriteCount.load(std::memory_order_acquire);
  const std::uint32_t c = std::min(n, kAlertWindowPoints);
  float peak = 0.f;
  for (std::uint32_t i = 0; i < c; ++i)
  {
    const float db = plug.mGrHistory[(n - 1u - i) % static_cast<std::uint32_t>(kGrHistorySize)].grDb.load();
    if (db > peak)
      peak = db;
  }
  return peak;
}
} // namespace

void QuorvelFaceplate::DrawAdviceStrip(iplug::IGraphics& g)
{
  talvern::tooltip_visual::State& state = *mState;
  const auto drawDot = [&](const IColor& colour, bool halo) {
    if (halo)
      g.FillCircle(IColor(kHaloAlpha, colour.R, colour.G, colour.B), kAdviceDotCentre.x, kAdviceDotCentre.y,
                   kAdviceDotHaloRadius);
    g.FillCircle(colour, kAdviceDotCentre.x, kAdviceDotCentre.y, kAdviceDotRadius);
    g.DrawBitmap(mAssets.mAdviceIcon, kAdviceIconRect, 1, nullptr);
  };

  // OPTO, FET and VCA: the character's own advice, never calm, no alerts.
  if (mPlug->IsNonCleanModel())
  {
    state.mAdvicePage = mPlug->GetModelDetailPageId();
    state.mGrAlertShown = false;
    state.mReleaseAlertShown = false;
    drawDot(kBusy, false);
    const iplug::IBitmap& strip = mPlug->IsVcaModel()   ? mAssets.mVcaAdvice
                                  : mPlug->IsFetModel() ? mAssets.mFetAdvice
                                                        : mAssets.mOptoAdvice;
    g.DrawBitmap(strip, kAdviceStripRect, 1, nullptr);
    return;
  }

  const float peak = RecentGrPeakDb(*mPlug);
  const bool bypass = mPlug->GetParam(kBypass)->Bool();
  const float releaseMs = mPlug->GetParam(kAutoRelease)->Bool() ? mPlug->mEffectiveReleaseMs.load()
                                                   : static_cast<float>(mPlug->GetParam(kRelease)->Value());
  const bool grAlert = !bypass && peak > kGrAlertAboveDb;
  const bool releaseAlert = !bypass && releaseMs < kReleaseAlertBelowMs && peak >= kReleaseAlertFromDb;
  const bool calm = !bypass && peak >= kCalmFromDb && peak <= kCalmUpToDb;
  const int advice = std::clamp(mPlug->GetAdviceId(), 0, kLastAdvicePage);

  state.mAdvicePage = advice;
  state.mGrAlertShown = grAlert;
  state.mReleaseAlertShown = releaseAlert;

  const IColor& colour = calm ? kCalm : kBusy;
  drawDot(colour, true);
  g.DrawBitmap(mHelpStrips[static_cast<size_t>(advice)], kAdviceStripRect, 1, nullptr);

  if (releaseAlert)
    DrawAlertBadge(g, kReleaseAlertRect, mAssets.mReleaseAlert, talvern::kDetailPageReleaseAlert);
  if (grAlert)
    DrawAlertBadge(g, kGrAlertRect, mAssets.mGRAlert, talvern::kDetailPageGrAlert);

  // An advice page is open (the alert and character pages have their own marks).
  if (state.mDetailPage >= 0 && state.mDetailPage <= kLastAdvicePage)
    g.DrawLine(colour, kDetailUnderline.L, kDetailUnderline.T, kDetailUnderline.R, kDetailUnderline.T, nullptr,
               kUnderlineWidth);
}

void QuorvelFaceplate::DrawAlertBadge(iplug::IGraphics& g, const iplug::IRECT& rect, const iplug::IBitmap& image,
                                      int page)
{
  g.FillRoundRect(kBadgeFill, rect, kBadgeCornerRadius);
  g.DrawRoundRect(kBadgeOutline, rect, kBadgeCornerRadius, nullptr,
                  mState->mDetailPage == page ? kBadgeOutlineOpen : kBadgeOutlineShut);
  g.DrawBitmap(image, rect, 1, nullptr);
}
