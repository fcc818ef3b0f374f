/*
 * Stores decoded images by name and lends out raw pointers to them, all under one lock. The map
 * owns the images, so a pointer is good only until the last open editor is released.
 */
#include "BitmapCache.h"

#include "PngDecoder.h"

namespace iplug
{

BitmapCache& BitmapCache::Get()
{
  static BitmapCache sCache;
  return sCache;
}

APIBitmap* BitmapCache::FindOrDecode(const char* name, const unsigned char* pngData, size_t size)
{
  if (!name || !*name)
    return nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mBitmaps.find(name);
  if (it != mBitmaps.end())
    return it->second.get();
  // Decoding happens under the lock, so two threads asking for the same name cannot both decode
  // it. A failure is not stored, and the next call tries again.
  cairo_surface_t* surface = DecodePngToSurface(pngData, size);
  if (!surface)
    return nullptr;
  ++mDecodes;
  auto bitmap = std::make_unique<APIBitmap>(surface);
  APIBitmap* raw = bitmap.get();
  mBitmaps.emplace(name, std::move(bitmap));
  return raw;
}

APIBitmap* BitmapCache::Find(const char* name)
{
  if (!name)
    return nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mBitmaps.find(name);
  return it != mBitmaps.end() ? it->second.get() : nullptr;
}

void BitmapCache::RetainEditor()
{
  std::lock_guard<std::mutex> lock(mMutex);
  ++mOpenEditors;
}

void BitmapCache::ReleaseEditor()
{
  std::lock_guard<std::mutex> lock(mMutex);
  // The first test keeps a surplus release from taking the count below zero.
  if (mOpenEditors > 0 && --mOpenEditors == 0)
    mBitmaps.clear();
}

int BitmapCache::NumOpenEditors() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mOpenEditors;
}

size_t BitmapCache::NumBitmaps() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mBitmaps.size();
}

size_t BitmapCache::NumDecodes() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mDecodes;
}

} // namespace iplug
