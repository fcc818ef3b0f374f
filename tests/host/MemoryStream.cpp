/*
 * Keeps a byte vector and one position that reads, writes and seeks share. After writing, a caller
 * must rewind or seek before reading the same bytes back. The position may lie beyond the end:
 * reads then return nothing and writes extend the vector.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace testhost
{

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  // FUnknown is answered through the IBStream base, so the identity pointer is the same each time.
  if (FUnknown::iid.Matches(iid) || IBStream::iid.Matches(iid))
    *obj = static_cast<IBStream*>(this);
  else if (ISizeableStream::iid.Matches(iid))
    *obj = static_cast<ISizeableStream*>(this);
  if (!*obj)
    return kNoInterface;
  addRef();
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  if (!buffer || numBytes < 0)
    return kInvalidArgument;
  // With 10 bytes, position 8 and a request for 4, n is 2. At position 12 the inner min keeps the
  // subtraction at 0 instead of wrapping round.
  const size_t n = std::min(static_cast<size_t>(numBytes), mBytes.size() - std::min(mPos, mBytes.size()));
  if (n > 0)
    std::memcpy(buffer, mBytes.data() + mPos, n);
  mPos += n;
  if (numBytesRead)
    *numBytesRead = static_cast<int32>(n);
  // By default a short read still succeeds, so callers must check numBytesRead.
  return (mShortReadFails && n < static_cast<size_t>(numBytes)) ? kResultFalse : kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (!buffer || numBytes < 0)
    return kInvalidArgument;
  // Writing past the end fills the gap with zeros.
  if (mPos + static_cast<size_t>(numBytes) > mBytes.size())
    mBytes.resize(mPos + static_cast<size_t>(numBytes));
  std::memcpy(mBytes.data() + mPos, buffer, static_cast<size_t>(numBytes));
  mPos += static_cast<size_t>(numBytes);
  if (numBytesWritten)
    *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
  int64 base = 0;
  if (mode == IBStream::kIBSeekCur)
    base = static_cast<int64>(mPos);
  else if (mode == IBStream::kIBSeekEnd)
    base = static_cast<int64>(mBytes.size());
  else if (mode != IBStream::kIBSeekSet)
    return kInvalidArgument;
  const int64 target = base + pos;
  if (target < 0)
    return kInvalidArgument;
  mPos = static_cast<size_t>(target);
  if (result)
    *result = target;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = static_cast<int64>(mPos);
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize(int64& size)
{
  size = static_cast<int64>(mBytes.size());
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize(int64 size)
{
  if (size < 0)
    return kInvalidArgument;
  // The position stays put, even if shrinking leaves it beyond the end.
  mBytes.resize(static_cast<size_t>(size));
  return kResultOk;
}

} // namespace testhost
