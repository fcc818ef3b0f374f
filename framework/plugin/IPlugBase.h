#pragma once

#include <string>

#include "IByteChunk.h"
#include "IEditorDelegate.h"
#include "IPlugConfig.h"

namespace iplug
{

/** The API-independent part of a plug-in: its configuration, its parameters and their state. */
class IPlugBase : public IEditorDelegate
{
public:
  explicit IPlugBase(const IPlugConfig& config);
  ~IPlugBase() override;

  const char* GetPluginName() const { return mPluginName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  std::int32_t GetPluginVersion() const { return mVersion; }
  std::int32_t GetUniqueID() const { return mUniqueID; }
  std::int32_t GetMfrID() const { return mMfrID; }
  bool HasUI() const { return mHasUI; }
  bool GetHostResizeEnabled() const { return mHostResize; }
  int GetMinWidth() const { return mMinWidth; }
  int GetMaxWidth() const { return mMaxWidth; }
  int GetMinHeight() const { return mMinHeight; }
  int GetMaxHeight() const { return mMaxHeight; }

  /** Appends each parameter's plain value, 8 bytes little-endian, in index order. */
  bool SerializeParams(IByteChunk& chunk) const;
  /** Sets every parameter from consecutive 8-byte values starting at startPos and returns the
   *  position after them. All or nothing: when the chunk runs out or a value is not finite,
   *  nothing is applied and -1 is returned. */
  int UnserializeParams(const IByteChunk& chunk, int startPos);

  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  /** Returns the position after the consumed state, or a negative value on failure. */
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) { return UnserializeParams(chunk, startPos); }

private:
  std::string mPluginName;
  std::string mMfrName;
  std::int32_t mVersion = 0;
  std::int32_t mUniqueID = 0;
  std::int32_t mMfrID = 0;
  bool mHasUI = false;
  bool mHostResize = false;
  int mMinWidth = 0;
  int mMaxWidth = 0;
  int mMinHeight = 0;
  int mMaxHeight = 0;
};

} // namespace iplug
