/*
 * Builds and reads a byte buffer whose numbers are split by shifting, lowest byte first, so the
 * layout does not depend on the CPU. Writers append at the end. Readers take a position and return
 * the next one, which lets reads be chained.
 */
#include "IByteChunk.h"

#include <bit>
#include <cstddef>

namespace iplug
{
namespace
{
template <typename Word>
void PutLittleEndian(std::vector<std::uint8_t>& bytes, Word word)
{
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    bytes.push_back(static_cast<std::uint8_t>((word >> (8 * i)) & 0xFFu));
}

template <typename Word>
int GetLittleEndian(const std::vector<std::uint8_t>& bytes, int pos, Word& word)
{
  // The sign is tested before the cast to an unsigned type, so a -1 passed on from an earlier
  // failed read fails here too.
  if (pos < 0 || static_cast<std::size_t>(pos) + sizeof(Word) > bytes.size())
    return -1;
  word = 0;
  for (std::size_t i = 0; i < sizeof(Word); ++i)
    word |= static_cast<Word>(bytes[static_cast<std::size_t>(pos) + i]) << (8 * i);
  return pos + static_cast<int>(sizeof(Word));
}
} // namespace

void IByteChunk::PutBytes(const void* data, int size)
{
  if (!data || size <= 0)
    return;
  const auto* begin = static_cast<const std::uint8_t*>(data);
  mBytes.insert(mBytes.end(), begin, begin + size);
}

void IByteChunk::PutDouble(double value)
{
  PutLittleEndian(mBytes, std::bit_cast<std::uint64_t>(value));
}

void IByteChunk::PutInt32(std::int32_t value)
{
  PutLittleEndian(mBytes, static_cast<std::uint32_t>(value));
}

int IByteChunk::GetDouble(double& value, int pos) const
{
  std::uint64_t word = 0;
  // The value is assigned only after a full read; on -1 the caller's variable keeps its old
  // content.
  const int next = GetLittleEndian(mBytes, pos, word);
  if (next >= 0)
    value = std::bit_cast<double>(word);
  return next;
}

int IByteChunk::GetInt32(std::int32_t& value, int pos) const
{
  std::uint32_t word = 0;
  const int next = GetLittleEndian(mBytes, pos, word);
  if (next >= 0)
    value = static_cast<std::int32_t>(word);
  return next;
}

} // namespace iplug
