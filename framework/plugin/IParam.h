#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace iplug
{

/** One automatable parameter: a plain value in [min, max] with a linear shape.
 *  The value is an atomic double: the audio thread reads it without a lock while the
 *  UI thread or the host writes it. Everything else is set once at construction. */
class IParam
{
public:
  enum EParamType { kTypeNone, kTypeDouble, kTypeBool, kTypeEnum };
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 1 };

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitDouble(const char* name, double defaultValue, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "");
  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "", int flags = 0,
                const char* group = "", std::initializer_list<const char*> texts = {});

  template <typename... Texts>
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags,
                const char* group, const char* first, Texts... rest)
  {
    InitEnum(name, defaultValue, nEnums, label, flags, group, {first, rest...});
  }

  /** Text shown for a stepped value; index counts from the minimum. */
  void SetDisplayText(int index, const char* text);

  double Value() const { return mValue.load(std::memory_order_relaxed); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }

  /** Clamps to the range (and rounds to an index for switches and choices). A value that is not a
   *  number is ignored: nothing downstream can do anything sound with it. */
  void Set(double plain);
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }
  void SetToDefault() { Set(mDefault); }

  double GetNormalized() const { return ToNormalized(Value()); }
  double ToNormalized(double plain) const;
  double FromNormalized(double normalized) const;
  /** Clamped and, for switches and choices, rounded to an index. */
  double Constrain(double plain) const;

  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  double GetRange() const { return mMax - mMin; }
  /** Number of steps across the range: choices n - 1, switches 1, continuous range / step. */
  int GetNSteps() const;
  /** Switches and choices take whole values only; continuous parameters are not snapped. */
  bool GetStepped() const { return mType == kTypeBool || mType == kTypeEnum; }

  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  int GetFlags() const { return mFlags; }
  bool GetCanAutomate() const { return !(mFlags & kFlagCannotAutomate); }
  EParamType Type() const { return mType; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  /** Text of the index-th stepped value, or "" when there is none. */
  const char* GetDisplayText(int index) const;

  /** Value text without the label; the same in every process locale. */
  void GetDisplay(double value, bool normalized, std::string& out) const;
  void GetDisplay(std::string& out) const { GetDisplay(Value(), false, out); }

  /** Plain value for a text: the plug-in's reader when it installed one, else a display text of a
   *  stepped value or a number (trailing label allowed). Returns the current value when the text
   *  means nothing. */
  double StringToValue(const char* text) const;
  /** As StringToValue, but tells whether the text meant a value. */
  bool TryStringToValue(const char* text, double& plainOut) const;

  /** How the plug-in reads typed texts (a host's text field, a tool's setting): true with a plain
   *  value, false when the text means none. Set once while the parameters are declared (UI thread). */
  using TextToValueFunc = std::function<bool(const char* text, double& plainOut)>;
  void SetTextToValueFunc(TextToValueFunc func) { mTextToValue = std::move(func); }

private:
  void InitCommon(const char* name, EParamType type, double defaultValue, double minVal, double maxVal,
                  double step, const char* label, int flags, const char* group);

  std::atomic<double> mValue{0.0};
  EParamType mType = kTypeNone;
  double mDefault = 0.0;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  int mDisplayPrecision = 0;
  int mFlags = 0;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::vector<std::string> mDisplayTexts;
  TextToValueFunc mTextToValue;
};

} // namespace iplug
