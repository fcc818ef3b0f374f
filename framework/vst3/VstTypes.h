/*
 * Fixes the types, result codes and identifier layout that the module and its host must agree on
 * at the binary level. TQ_COM_COMPATIBLE selects between the Windows COM conventions and those of
 * other platforms, for both the result values and the byte order of identifiers. Interfaces
 * declare their identifier through TQ_DECLARE_IID, which builds it at compile time, and queries
 * compare it with InterfaceId::Matches.
 */
#pragma once

// Basic types, result codes and interface identifiers of the VST 3 binary interface, declared from
// the interface's published layout. Only what this module uses is here.

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define PLUGIN_API __stdcall
#define TQ_COM_COMPATIBLE 1
#else
#define PLUGIN_API
#define TQ_COM_COMPATIBLE 0
#endif

namespace Steinberg
{
using int8 = char;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TUID = char[16];
using FIDString = const char8*;
using UCoord = int32;

#if TQ_COM_COMPATIBLE
// These are COM HRESULT values. The failure codes have the top bit set, so they need the cast and
// come out negative as a 32-bit tresult.
enum : tresult
{
  kNoInterface = static_cast<tresult>(0x80004002L),
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = static_cast<tresult>(0x80070057L),
  kNotImplemented = static_cast<tresult>(0x80004001L),
  kInternalError = static_cast<tresult>(0x80004005L),
  kNotInitialized = static_cast<tresult>(0x8000FFFFL),
  kOutOfMemory = static_cast<tresult>(0x8007000EL),
};
#else
// Here most failure codes are small positive numbers, so a result has to be compared by name, not
// tested by its sign.
enum : tresult
{
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};
#endif

/** A 16-byte interface or class identifier in the platform's byte order. */
struct InterfaceId
{
  char bytes[16];

  // A null pointer matches nothing; any other pointer must lead to 16 readable bytes.
  bool Matches(const void* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
  const char* Data() const { return bytes; }
};

/** Lays out four 32-bit words as an identifier: COM order on Windows, big-endian words elsewhere. */
constexpr InterfaceId MakeInterfaceId(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
  auto b = [](uint32 word, int shift) { return static_cast<char>((word >> shift) & 0xFFu); };
#if TQ_COM_COMPATIBLE
  // The first word is stored little-endian and the second as two little-endian halves, as in a
  // Windows GUID. Words 0x00112233 and 0x44556677 become the bytes 33 22 11 00 55 44 77 66.
  return InterfaceId{{b(l1, 0), b(l1, 8), b(l1, 16), b(l1, 24), b(l2, 16), b(l2, 24), b(l2, 0), b(l2, 8),
                      b(l3, 24), b(l3, 16), b(l3, 8), b(l3, 0), b(l4, 24), b(l4, 16), b(l4, 8), b(l4, 0)}};
#else
  // The same two words become 00 11 22 33 44 55 66 77 here.
  return InterfaceId{{b(l1, 24), b(l1, 16), b(l1, 8), b(l1, 0), b(l2, 24), b(l2, 16), b(l2, 8), b(l2, 0),
                      b(l3, 24), b(l3, 16), b(l3, 8), b(l3, 0), b(l4, 24), b(l4, 16), b(l4, 8), b(l4, 0)}};
#endif
}

/** A four-character code as one word, first character in the highest byte. */
constexpr uint32 FourCharCode(const char (&code)[5])
{
  // "abcd" gives 0x61626364. Going through unsigned char keeps a character above 0x7F from
  // sign-extending into the higher bytes.
  return (static_cast<uint32>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32>(static_cast<unsigned char>(code[3]));
}

// The leading :: makes the names resolve from any namespace. The user of the macro supplies the
// closing semicolon.
#define TQ_DECLARE_IID(l1, l2, l3, l4) \
  static constexpr ::Steinberg::InterfaceId iid = ::Steinberg::MakeInterfaceId(l1, l2, l3, l4)

namespace Vst
{
using TChar = char16;
using String128 = TChar[128];
using CString = const char8*;
using ParamID = uint32;
using ParamValue = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;
using TQuarterNotes = double;
using TSamples = int64;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using SpeakerArrangement = uint64;
using KnobMode = int32;

constexpr ParamID kNoParamId = 0xFFFFFFFFu;

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
constexpr uint32 kNoTail = 0;
constexpr UnitID kRootUnitId = 0;
// Zero is already the root unit, so "none" has to be a negative value.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

namespace SpeakerArr
{
constexpr SpeakerArrangement kEmpty = 0;
// An arrangement is a bit mask with one bit per speaker: mono sets one bit, stereo the lowest two.
constexpr SpeakerArrangement kMono = 1ull << 19;
constexpr SpeakerArrangement kStereo = 0x3;
} // namespace SpeakerArr
} // namespace Vst
} // namespace Steinberg
