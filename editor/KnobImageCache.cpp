#include "KnobImageCache.h"

#include "KnobRenderFailureSeam.h"

#include "core/FloatToInt.h"
#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IRECT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
constexpr int kOversampling = 4;

// Owns one reference of an image surface.
class SurfaceRef
{
public:
  SurfaceRef() = default;
  explicit SurfaceRef(cairo_surface_t* surface) : mSurface(surface) {}
  ~SurfaceRef()
  {
    if (mSurface)
      cairo_surface_destroy(mSurface);
  }
  SurfaceRef(SurfaceRef&& other) noexcept : mSurface(std::exchange(other.mSurface, nullptr)) {}
  SurfaceRef& operator=(SurfaceRef&& other) noexcept
  {
    std::swap(mSurface, other.mSurface);
    return *this;
  }

  static SurfaceRef MakeArgb(int edgePx)
  {
    return SurfaceRef(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edgePx, edgePx));
  }

  cairo_surface_t* Get() const { return mSurface; }
  bool Ok() const { return mSurface && cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
  cairo_surface_t* Release() { return std::exchange(mSurface, nullptr); }

private:
  cairo_surface_t* mSurface = nullptr;
};

// Paints with paint on a surface transformed to the 96-unit face; false when Cairo failed.
template <typename PaintFn>
bool PaintFaceUnits(cairo_surface_t* surface, int edgePx, PaintFn paint)
{
  cairo_t* cr = cairo_create(surface);
  SetUpKnobFaceTransform(cr, edgePx);
  paint(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

// The fixed layers depend on the size, the size factor (track widths), the highlight and the arc
// radius, nothing else of the key.
bool SameFixedLayers(const KnobImageKey& a, const KnobImageKey& b, bool compareHighlight)
{
  return a.mSizePx == b.mSizePx && a.mScale == b.mScale && (!compareHighlight || a.mHighlight == b.mHighlight)
         && (a.mThresholdStyle || a.mPeakStyle) == (b.mThresholdStyle || b.mPeakStyle);
}

// The 4x surface that renders of one size paint in, one after another.
struct RenderScratch
{
  int mEdgePx = 0;
  SurfaceRef mSurface;
};
} // namespace

struct KnobFixedLayers
{
  KnobImageKey mLook;                      // the key they were painted for
  SurfaceRef mSurface;                     // PaintKnobBase and PaintKnobTrack on transparent, 4 x mSizePx
  std::shared_ptr<RenderScratch> mScratch; // shared by all fixed layers of the size
};

namespace
{
// Renders run one at a time: editors may in principle draw on different threads, and renders of
// one size share their scratch surface.
std::mutex gRenderMutex;

// Fixed layers and scratch surfaces live as long as some knob's cache holds them: the registry
// only finds them, so they go when the last editor that drew them closes.
std::vector<std::weak_ptr<KnobFixedLayers>> gFixedLayers;
std::vector<std::weak_ptr<RenderScratch>> gScratches;

std::shared_ptr<RenderScratch> FindOrMakeScratch(int edgePx)
{
  std::erase_if(gScratches, [](const auto& entry) { return entry.expired(); });
  for (const auto& entry : gScratches)
    if (auto scratch = entry.lock(); scratch && scratch->mEdgePx == edgePx)
      return scratch;
  SurfaceRef surface = SurfaceRef::MakeArgb(edgePx);
  if (!surface.Ok())
    return nullptr;
  auto scratch = std::make_shared<RenderScratch>(RenderScratch{edgePx, std::move(surface)});
  gScratches.push_back(scratch);
  return scratch;
}

std::shared_ptr<KnobFixedLayers> FindOrPaintFixedLayers(const KnobImageKey& key)
{
  std::erase_if(gFixedLayers, [](const auto& entry) { return entry.expired(); });
  for (const auto& entry : gFixedLayers)
    if (auto layers = entry.lock(); layers && SameFixedLayers(layers->mLook, key, true))
      return layers;

  const int edge = kOversampling * key.mSizePx;
  SurfaceRef surface = SurfaceRef::MakeArgb(edge);
  std::shared_ptr<RenderScratch> scratch = FindOrMakeScratch(edge);
  if (!surface.Ok() || !scratch || !PaintFaceUnits(surface.Get(), edge, [&](cairo_t* cr) {
        PaintKnobBase(cr, key.mHighlight);
        PaintKnobTrack(cr, key);
      }))
    return nullptr;
  auto layers = std::make_shared<KnobFixedLayers>(KnobFixedLayers{key, std::move(surface), std::move(scratch)});
  gFixedLayers.push_back(layers);
  return layers;
}

// Each destination pixel is the mean of its 4 x 4 source block, channel by channel, rounded as
// (sum + 8) / 16. Two channels ride in the 16-bit halves of one word: 16 x 255 + 8 still fits.
void BoxFilterByFour(cairo_surface_t* source, cairo_surface_t* target, int targetEdge)
{
  const unsigned char* src = cairo_image_surface_get_data(source);
  const int srcStride = cairo_image_surface_get_stride(source);
  unsigned char* dst = cairo_image_surface_get_data(target);
  const int dstStride = cairo_image_surface_get_stride(target);
  std::vector<uint32_t> evenSums(static_cast<size_t>(targetEdge));
  std::vector<uint32_t> oddSums(static_cast<size_t>(targetEdge));

  for (int y = 0; y < targetEdge; ++y)
  {
    std::fill(evenSums.begin(), evenSums.end(), 0u);
    std::fill(oddSums.begin(), oddSums.end(), 0u);
    for (int row = 0; row < kOversampling; ++row)
    {
      const auto* line = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(kOversampling * y + row) * srcStride);
      for (int x = 0; x < targetEdge; ++x)
      {
        const uint32_t* p = line + kOversampling * x;
        for (int i = 0; i < kOversampling; ++i)
        {
          evenSums[static_cast<size_t>(x)] += p[i] & 0x00ff00ffu;
          oddSums[static_cast<size_t>(x)] += (p[i] >> 8) & 0x00ff00ffu;
        }
      }
    }
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
    for (int x = 0; x < targetEdge; ++x)
    {
      const uint32_t even = ((evenSums[static_cast<size_t>(x)] + 0x00080008u) >> 4) & 0x00ff00ffu;
      const uint32_t odd = ((oddSums[static_cast<size_t>(x)] + 0x00080008u) >> 4) & 0x00ff00ffu;
      out[x] = even | (odd << 8);
    }
  }
}
} // namespace

int KnobImageSizePx(float sizeFactor, float totalScale)
{
  const double px = static_cast<double>(sizeFactor) * kKnobFaceUnits * static_cast<double>(totalScale);
  return std::clamp(TruncateToInt(std::ceil(px - 1e-3)), 1, kMaxKnobImagePx);
}

bool RenderKnobImage(KnobImageCache& cache, const KnobImageKey& key)
{
  if (key.mSizePx < 1 || key.mSizePx > kMaxKnobImagePx)
    return false;
  const std::lock_guard<std::mutex> lock(gRenderMutex);

  for (auto& layers : cache.mFixedLayers)
    if (layers && !SameFixedLayers(layers->mLook, key, false))
      layers.reset();
  std::shared_ptr<const KnobFixedLayers>& fixed = cache.mFixedLayers[key.mHighlight ? 1 : 0];
  if (!fixed)
    fixed = FindOrPaintFixedLayers(key);
  if (!fixed)
    return false;

  // The fixed layers are copied in place of clearing the surface, then the value layers painted
  // over them: the same pixels as PaintKnobFace on a cleared surface.
  const int edge = kOversampling * key.mSizePx;
  cairo_surface_t* large = fixed->mScratch->mSurface.Get();
  cairo_surface_flush(large);
  std::memcpy(cairo_image_surface_get_data(large), cairo_image_surface_get_data(fixed->mSurface.Get()),
              static_cast<size_t>(cairo_image_surface_get_stride(large)) * static_cast<size_t>(edge));
  cairo_surface_mark_dirty(large);
  if (!PaintFaceUnits(large, edge, [&](cairo_t* cr) { PaintKnobValueLayers(cr, key); }))
    return false;

  SurfaceRef image = SurfaceRef::MakeArgb(key.mSizePx);
  if (!image.Ok())
    return false;
  cairo_surface_flush(image.Get());
  BoxFilterByFour(large, image.Get(), key.mSizePx);
  cairo_surface_mark_dirty(image.Get());
  if (ForcedKnobRenderFailures().mFaceImage)
    return false;

  cache.mImage = std::make_unique<iplug::APIBitmap>(image.Release());
  cache.mKey = key;
  return true;
}

bool DrawCachedKnob(KnobImageCache& cache, iplug::IGraphics& g, float cx, float cy, float s, float v,
                    bool highlight, bool editable, bool dashed, bool thresholdStyle, bool peakStyle,
                    const iplug::IColor& accent)
{
  if (!g.GetDrawContext() || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(s) || !(s > 0.f))
    return false;

  KnobImageKey key;
  key.mSizePx = KnobImageSizePx(s, g.GetTotalScale());
  key.mScale = s;
  key.mValue = Clamp01(v);
  key.mHighlight = highlight;
  key.mEditable = editable;
  key.mDashed = dashed;
  key.mThresholdStyle = thresholdStyle;
  key.mPeakStyle = peakStyle;
  key.mColour = PackKnobColour(accent.A, accent.R, accent.G, accent.B);

  if (!(cache.mImage && cache.mKey == key) && !RenderKnobImage(cache, key))
    return false;

  const float half = 0.5f * static_cast<float>(kKnobFaceUnits) * s;
  const iplug::IBitmap image(cache.mImage.get(), key.mSizePx, key.mSizePx, 1, false, nullptr);
  g.DrawFittedBitmap(image, iplug::IRECT(cx - half, cy - half, cx + half, cy + half));
  return true;
}
