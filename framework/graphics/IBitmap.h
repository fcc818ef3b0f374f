#pragma once

#include <string>

namespace iplug
{

class APIBitmap;

/** A handle to a decoded image that the process-wide bitmap cache owns. Copying copies the pointer,
 *  the numbers and the name; destroying a handle frees only its name. A default handle is empty. */
class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(APIBitmap* bitmap, int w, int h, int nFrames, bool framesAreHorizontal, const char* name)
    : mAPIBitmap(bitmap), mW(w), mH(h), mN(nFrames < 1 ? 1 : nFrames), mFramesAreHorizontal(framesAreHorizontal),
      mResourceName(name ? name : "")
  {
  }

  /** Width and height of the whole image in editor units. */
  int W() const { return mW; }
  int H() const { return mH; }
  int N() const { return mN; }
  /** Width and height of one frame. */
  int FW() const { return mFramesAreHorizontal ? mW / mN : mW; }
  int FH() const { return mFramesAreHorizontal ? mH : mH / mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  const std::string& GetResourceName() const { return mResourceName; }
  APIBitmap* GetAPIBitmap() const { return mAPIBitmap; }
  bool IsValid() const { return mAPIBitmap != nullptr; }

private:
  APIBitmap* mAPIBitmap = nullptr;
  int mW = 0;
  int mH = 0;
  int mN = 1;
  bool mFramesAreHorizontal = false;
  std::string mResourceName;
};

} // namespace iplug
