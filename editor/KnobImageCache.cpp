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
struct SurfaceRef
{
  cairo_surface_t* mSurface = nullptr;

  explicit SurfaceRef(cairo_surface_t* surface) : mSurface(surface) {}
  ~SurfaceRef()
  {
    if (mSurface)
      cairo_surface_destroy(mSurface);
  }
  SurfaceRef(const SurfaceRef&) = delete;
  SurfaceRef& operator=(const SurfaceRef&) = delete;

  bool Ok() const { return mSurface && cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
  cairo_surface_t* Release() { return std::exchange(mSurface, nullptr); }
};

SurfaceRef MakeArgbSurface(int edgePx)
{
  return SurfaceRef(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edgePx, edgePx));
}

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
} // namespace

struct KnobBaseLayers
{
  int mEdgePx = 0;
  bool mHighlight = false;
  cairo_surface_t* mSurface = nullptr; // mEdgePx square, PaintKnobBase on transparent

  KnobBaseLayers(int edgePx, bool highlight, cairo_surface_t* surface)
    : mEdgePx(edgePx), mHighlight(highlight), mSurface(surface)
  {
  }
  ~KnobBaseLayers() { cairo_surface_destroy(mSurface); }
  KnobBaseLayers(const KnobBaseLayers&) = delete;
  KnobBaseLayers& operator=(const KnobBaseLayers&) = delete;
};

namespace
{
// Base layers live as long as some knob's cache holds them: the registry only finds them, so
// they go when the last editor that drew that size closes.
std::shared_ptr<const KnobBaseLayers> FindOrPaintBaseLayers(int edgePx, bool highlight)
{
  static std::mutex mutex;
  static std::vector<std::weak_ptr<const KnobBaseLayers>> registry;

  const std::lock_guard<std::mutex> lock(mutex);
  std::erase_if(registry, [](const auto& entry) { return entry.expired(); });
  for (const auto& entry : registry)
    if (auto base = entry.lock(); base && base->mEdgePx == edgePx && base->mHighlight == highlight)
      return base;

  SurfaceRef surface = MakeArgbSurface(edgePx);
  if (!surface.Ok() || !PaintFaceUnits(surface.mSurface, edgePx, [&](cairo_t* cr) { PaintKnobBase(cr, highlight); }))
    return nullptr;
  auto base = std::make_shared<const KnobBaseLayers>(edgePx, highlight, surface.Release());
  registry.push_back(base);
  return base;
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
  const int edge = kOversampling * key.mSizePx;

  for (auto& base : cache.mBaseLayers)
    if (base && base->mEdgePx != edge)
      base.reset();
  std::shared_ptr<const KnobBaseLayers>& base = cache.mBaseLayers[key.mHighlight ? 1 : 0];
  if (!base)
    base = FindOrPaintBaseLayers(edge, key.mHighlight);
  if (!base)
    return false;

  // The base layers are copied in place of clearing, then the rest of the face painted over them.
  SurfaceRef large = MakeArgbSurface(edge);
  if (!large.Ok())
    return false;
  cairo_surface_flush(large.mSurface);
  std::memcpy(cairo_image_surface_get_data(large.mSurface), cairo_image_surface_get_data(base->mSurface),
              static_cast<size_t>(cairo_image_surface_get_stride(base->mSurface)) * static_cast<size_t>(edge));
  cairo_surface_mark_dirty(large.mSurface);
  if (!PaintFaceUnits(large.mSurface, edge, [&](cairo_t* cr) { PaintKnobValueLayers(cr, key); }))
    return false;

  SurfaceRef image = MakeArgbSurface(key.mSizePx);
  if (!image.Ok())
    return false;
  cairo_surface_flush(image.mSurface);
  BoxFilterByFour(large.mSurface, image.mSurface, key.mSizePx);
  cairo_surface_mark_dirty(image.mSurface);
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
