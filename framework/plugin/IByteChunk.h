#pragma once

#include <cstdint>
#include <vector>

namespace iplug
{

/** A growable byte buffer for saved state. Numbers are stored little-endian whatever the CPU. */
class IByteChunk
{
public:
  void PutBytes(const void* data, int size);
  void PutDouble(double value);
  void PutInt32(std::int32_t value);

  /** Read at pos; each returns the position after the value, or -1 when the chunk is too short. */
  int GetDouble(double& value, int pos) const;
  int GetInt32(std::int32_t& value, int pos) const;

  int Size() const { return static_cast<int>(mBytes.size()); }
  const std::uint8_t* GetData() const { return mBytes.data(); }
  void Clear() { mBytes.clear(); }

private:
  std::vector<std::uint8_t> mBytes;
};

} // namespace iplug
