#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "APIBitmap.h"

namespace iplug
{

/** The process-wide cache of decoded bitmaps, keyed by resource name and shared by every editor of
 *  every instance. It keeps its bitmaps while at least one editor is open and empties itself when
 *  the last one closes. Every call takes the cache's lock. */
class BitmapCache
{
public:
  static BitmapCache& Get();

  /** The bitmap stored under name, decoding and storing pngData when it is not there yet.
   *  Null when the name is empty or the bytes do not decode. */
  APIBitmap* FindOrDecode(const char* name, const unsigned char* pngData, size_t size);
  /** The bitmap stored under name, or null. */
  APIBitmap* Find(const char* name);

  /** Counts an editor as open (graphics objects call these from their constructor and destructor). */
  void RetainEditor();
  /** Counts an editor as closed; the last close empties the cache. */
  void ReleaseEditor();

  int NumOpenEditors() const;
  size_t NumBitmaps() const;
  /** How many images have been decoded since the process started (a cache hit decodes nothing). */
  size_t NumDecodes() const;

private:
  BitmapCache() = default;

  mutable std::mutex mMutex;
  std::map<std::string, std::unique_ptr<APIBitmap>> mBitmaps;
  int mOpenEditors = 0;
  size_t mDecodes = 0;
};

} // namespace iplug
