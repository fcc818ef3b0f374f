#pragma once

#include <cstdint>
#include <vector>

#include "framework/vst3/IBStream.h"

namespace testhost
{

/** An in-memory IBStream (and ISizeableStream) for state save and restore. */
class MemoryStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
  Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override;
  Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64 size) override;

  /** Answer a read that comes up short with kResultFalse, though the bytes are copied, as some
   *  hosts' streams do. */
  void SetShortReadFails(bool fails) { mShortReadFails = fails; }

  const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
  void Rewind() { mPos = 0; }

private:
  std::vector<std::uint8_t> mBytes;
  size_t mPos = 0;
  bool mShortReadFails = false;
  Steinberg::uint32 mRefCount = 1;
};

} // namespace testhost
