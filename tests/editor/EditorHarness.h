#pragma once

// A whole editor without a window, opened the way a host opens it: the plug-in with processing set
// up, its graphics factory and layout, the test host's recording component handler in the host's
// place, and the editor's clock under the test's control. Events go in editor units, frames are
// drawn on demand and pixels read back. Tests and the snapshot tool share it; it needs no test
// framework.

#include "EditorTestCanvas.h"

#include "core/LanguagePreference.h"
#include "core/TalvernQuorvel.h"
#include "editor/TooltipVisualState.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IKeyPress.h"
#include "framework/graphics/IMouseMod.h"
#include "tests/host/FakeComponentHandler.h"

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tqtest
{

/** The line GestureLines writes for a value sent for param: "perform 0 0.500000". */
inline std::string PerformLine(int param, double normalized)
{
  char value[64];
  const auto result = std::to_chars(value, value + sizeof(value), normalized, std::chars_format::fixed, 6);
  return "perform " + std::to_string(param) + ' ' + std::string(value, result.ec == std::errc() ? result.ptr : value);
}

/** The gestures a host received, one line an edit: "begin 0", "perform 0 0.500000", "end 0"
 *  (a restart request reads "restart FLAGS"). */
inline std::vector<std::string> GestureLines(const testhost::FakeComponentHandler& handler)
{
  using EKind = testhost::FakeComponentHandler::EKind;
  std::vector<std::string> lines;
  for (const auto& e : handler.Events())
  {
    switch (e.kind)
    {
      case EKind::kBegin: lines.push_back("begin " + std::to_string(e.id)); break;
      case EKind::kPerform: lines.push_back(PerformLine(static_cast<int>(e.id), e.value)); break;
      case EKind::kEnd: lines.push_back("end " + std::to_string(e.id)); break;
      default: lines.push_back("restart " + std::to_string(static_cast<int>(e.value))); break;
    }
  }
  return lines;
}

/** The lines of one whole edit of param to a normalised value: begin, the value, end. */
inline std::vector<std::string> OneEditLines(int param, double normalized)
{
  return {"begin " + std::to_string(param), PerformLine(param, normalized), "end " + std::to_string(param)};
}

/** The editor's clock and the plug-in's, stopped and stepped by hand. */
class ManualEditorClock
{
public:
  ManualEditorClock()
  {
    talvern::tooltip_visual::SetEditorClock([this] { return mNowSeconds; });
  }
  ~ManualEditorClock() { talvern::tooltip_visual::SetEditorClock({}); }
  ManualEditorClock(const ManualEditorClock&) = delete;
  ManualEditorClock& operator=(const ManualEditorClock&) = delete;

  double NowSeconds() const { return mNowSeconds; }
  std::int64_t NowNs() const { return static_cast<std::int64_t>(std::llround(mNowSeconds * 1e9)); }
  void AdvanceMs(double ms) { mNowSeconds += ms / 1000.0; }

private:
  double mNowSeconds = 1000.0;
};

struct EditorOptions
{
  bool mEduView = false;
  bool mExpertPanelOpen = false;
  float mScale = 1.f;
  int mLanguage = kLanguageEnglish;
  int mCharacter = kCompressorClean;
  double mSampleRate = 48000.0;
};

/** An editor of a view, character, language and scale. */
inline EditorOptions ViewOptions(bool edu, int character = kCompressorClean, int language = kLanguageEnglish,
                                 float scale = 1.f)
{
  EditorOptions o;
  o.mEduView = edu;
  o.mCharacter = character;
  o.mLanguage = language;
  o.mScale = scale;
  return o;
}

/** An editor of a view with the expert panel open or closed. */
inline EditorOptions ExpertPanelOptions(bool edu, bool expertPanelOpen, int language = kLanguageEnglish)
{
  EditorOptions o = ViewOptions(edu, kCompressorClean, language);
  o.mExpertPanelOpen = expertPanelOpen;
  return o;
}

class EditorHarness
{
public:
  static constexpr int kMaxBlock = 4096;

  explicit EditorHarness(const EditorOptions& options = {})
  {
    mPlug = new TalvernQuorvel(iplug::InstanceInfo{});
    mPlug->setComponentHandler(&mHandler);
    mPlug->mSteadyClockNs = [this] { return mClock.NowNs(); };
    mPlug->mEduView = options.mEduView;
    mPlug->mExpertPanelOpen = options.mExpertPanelOpen;
    mPlug->mUIScale = options.mScale;
    mPlug->mLanguage = options.mLanguage;
    mPlug->GetParam(kCompressorType)->Set(options.mCharacter);
    // As a host does before it shows anything: the meters start from their reset values.
    PrepareAudio(options.mSampleRate);
    Open();
  }

  ~EditorHarness()
  {
    Close();
    StopAudio();
    mPlug->setComponentHandler(nullptr);
    mPlug->release();
  }

  EditorHarness(const EditorHarness&) = delete;
  EditorHarness& operator=(const EditorHarness&) = delete;

  TalvernQuorvel& Plug() { return *mPlug; }
  iplug::IGraphics& Graphics() { return *mGraphics; }
  testhost::FakeComponentHandler& Handler() { return mHandler; }
  ManualEditorClock& Clock() { return mClock; }

  // ---- Opening and closing, as the view does it ----
  void Open()
  {
    if (mGraphics)
      return;
    mGraphics.reset(mPlug->mMakeGraphicsFunc());
    mPlug->SetUI(mGraphics.get());
    if (mPlug->mLayoutFunc)
      mPlug->mLayoutFunc(mGraphics.get());
    for (int i = 0; i < kNumParams; ++i)
      mGraphics->SendParameterValueFromDelegate(i, mPlug->GetParam(i)->GetNormalized());
    mPlug->OnUIOpen();
    // Presses come much faster than a hand makes them: only DoubleClick makes a double-click.
    mGraphics->SetDoubleClickTime(0.0);
  }

  void Close()
  {
    if (!mGraphics)
      return;
    mPlug->OnUIClose();
    mPlug->SetUI(nullptr);
    mGraphics.reset();
  }

  // ---- Parameters ----
  /** A plain value from outside the editor (host automation); the controls learn it. */
  void SetParam(int param, double plain)
  {
    mPlug->GetParam(param)->Set(plain);
    if (mGraphics)
      mGraphics->SendParameterValueFromDelegate(param, mPlug->GetParam(param)->GetNormalized());
  }

  /** By the parameter's name and a value text, as tools/render takes them. */
  bool SetParamByName(const std::string& name, const std::string& valueText, std::string& error)
  {
    for (int i = 0; i < kNumParams; ++i)
    {
      if (name != mPlug->GetParam(i)->GetName())
        continue;
      double plain = 0.0;
      if (!mPlug->GetParam(i)->TryStringToValue(valueText.c_str(), plain))
      {
        error = "\"" + valueText + "\" is not a value of \"" + name + "\"";
        return false;
      }
      SetParam(i, plain);
      return true;
    }
    error = "no parameter is called \"" + name + "\"";
    return false;
  }

  // ---- Audio through the plug-in, as the host's audio thread would send it ----
  using Channels = std::vector<std::vector<double>>;

  /** Stereo processing at sampleRate; a new rate goes through the host's inactive state. */
  void PrepareAudio(double sampleRate)
  {
    if (mAudioReady && sampleRate == mSampleRate)
      return;
    StopAudio();
    Steinberg::Vst::SpeakerArrangement ins[1] = {Steinberg::Vst::SpeakerArr::kStereo};
    Steinberg::Vst::SpeakerArrangement outs[1] = {Steinberg::Vst::SpeakerArr::kStereo};
    mPlug->setBusArrangements(ins, 1, outs, 1);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample64, kMaxBlock, sampleRate};
    mPlug->setupProcessing(setup);
    mPlug->setActive(true);
    mPlug->setProcessing(true);
    mSampleRate = sampleRate;
    mAudioReady = true;
  }

  /** Runs the signal (one or two channels; one is sent to both) through in blocks. */
  void ProcessAudio(const Channels& input, int blockSize = 512)
  {
    if (input.empty())
      return;
    blockSize = std::clamp(blockSize, 1, kMaxBlock);
    const std::vector<double>& left = input[0];
    const std::vector<double>& right = input.size() > 1 ? input[1] : input[0];
    const size_t frames = std::min(left.size(), right.size());
    std::vector<double> inL(static_cast<size_t>(blockSize)), inR(inL.size()), outL(inL.size()), outR(inL.size());
    for (size_t start = 0; start < frames; start += static_cast<size_t>(blockSize))
    {
      const size_t n = std::min(static_cast<size_t>(blockSize), frames - start);
      std::copy_n(left.begin() + static_cast<long>(start), n, inL.begin());
      std::copy_n(right.begin() + static_cast<long>(start), n, inR.begin());
      double* ins[2] = {inL.data(), inR.data()};
      double* outs[2] = {outL.data(), outR.data()};
      Steinberg::Vst::AudioBusBuffers inBus{};
      inBus.numChannels = 2;
      inBus.channelBuffers64 = ins;
      Steinberg::Vst::AudioBusBuffers outBus{};
      outBus.numChannels = 2;
      outBus.channelBuffers64 = outs;
      Steinberg::Vst::ProcessData data{};
      data.processMode = Steinberg::Vst::kRealtime;
      data.symbolicSampleSize = Steinberg::Vst::kSample64;
      data.numSamples = static_cast<Steinberg::int32>(n);
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &inBus;
      data.outputs = &outBus;
      mPlug->process(data);
    }
  }

  /** A sine of the given peak level, the same on every channel. */
  static Channels Tone(double hz, double peakDbfs, double seconds, double sampleRate, int channels = 2)
  {
    const double amplitude = std::pow(10.0, peakDbfs / 20.0);
    const size_t frames = static_cast<size_t>(std::max(0.0, seconds * sampleRate));
    std::vector<double> wave(frames);
    for (size_t i = 0; i < frames; ++i)
      wave[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate);
    return Channels(static_cast<size_t>(std::max(1, channels)), wave);
  }

  double SampleRate() const { return mSampleRate; }

  // ---- Events in editor units ----
  void Move(float x, float y)
  {
    mMouseX = x;
    mMouseY = y;
    mGraphics->OnMouseOver(x, y, iplug::IMouseMod());
  }

  void Press(float x, float y, const iplug::IMouseMod& mod = iplug::IMouseMod(true))
  {
    mMouseX = x;
    mMouseY = y;
    mGraphics->OnMouseDown(x, y, mod);
  }

  void Release(float x, float y, const iplug::IMouseMod& mod = iplug::IMouseMod(true))
  {
    mMouseX = x;
    mMouseY = y;
    mGraphics->OnMouseUp(x, y, mod);
  }

  /** Move there, press and release. */
  void Click(float x, float y, const iplug::IMouseMod& mod = iplug::IMouseMod(true))
  {
    Move(x, y);
    Press(x, y, mod);
    Release(x, y, mod);
  }

  /** Two clicks within the double-click time, as the window's synthesis sees them. */
  void DoubleClick(float x, float y)
  {
    Click(x, y);
    mGraphics->SetDoubleClickTime(iplug::IGraphics::kDefaultDoubleClickSeconds);
    Press(x, y);
    Release(x, y);
    mGraphics->SetDoubleClickTime(0.0);
  }

  /** Press at (x, y), move by (dX, dY) in steps with the button held, release there. */
  void Drag(float x, float y, float dX, float dY, bool shift = false, int steps = 8)
  {
    const iplug::IMouseMod mod(true, false, shift);
    Move(x, y);
    Press(x, y, mod);
    steps = std::max(1, steps);
    float px = x;
    float py = y;
    for (int i = 1; i <= steps; ++i)
    {
      const float nx = x + dX * static_cast<float>(i) / static_cast<float>(steps);
      const float ny = y + dY * static_cast<float>(i) / static_cast<float>(steps);
      mGraphics->OnMouseDrag(nx, ny, nx - px, ny - py, mod);
      px = nx;
      py = ny;
    }
    Release(px, py, mod);
    mMouseX = px;
    mMouseY = py;
  }

  /** d wheel notches (positive away from the user) over (x, y). */
  void Wheel(float x, float y, float d, bool shift = false)
  {
    Move(x, y);
    mGraphics->OnMouseWheel(x, y, iplug::IMouseMod(false, false, shift), d);
  }

  /** A key pressed and released at the mouse position; true when the press was taken. */
  bool Key(int virtualKey, const char* text = nullptr, bool shift = false, bool ctrl = false)
  {
    const iplug::IKeyPress key(text, virtualKey, shift, ctrl);
    const bool taken = mGraphics->OnKeyDown(mMouseX, mMouseY, key);
    mGraphics->OnKeyUp(mMouseX, mMouseY, key);
    return taken;
  }

  // ---- Frames and pixels ----
  void DrawFrame() { mGraphics->Draw(); }

  /** Unpremultiplied colour of the surface pixel (px, py); transparent outside the surface. */
  Rgba8 Pixel(int px, int py) const { return SurfacePixel(mGraphics->GetSurface(), px, py); }

  /** The pixel under editor position (x, y). */
  Rgba8 PixelAt(float x, float y) const
  {
    const float s = mGraphics->GetTotalScale();
    return Pixel(static_cast<int>(std::floor(x * s)), static_cast<int>(std::floor(y * s)));
  }

  bool WritePng(const std::string& path) const
  {
    return cairo_surface_write_to_png(mGraphics->GetSurface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
  }

private:
  void StopAudio()
  {
    if (!mAudioReady)
      return;
    mPlug->setProcessing(false);
    mPlug->setActive(false);
    mAudioReady = false;
  }

  ManualEditorClock mClock;
  testhost::FakeComponentHandler mHandler;
  TalvernQuorvel* mPlug = nullptr;
  std::unique_ptr<iplug::IGraphics> mGraphics;
  bool mAudioReady = false;
  double mSampleRate = 0.0;
  float mMouseX = 0.f;
  float mMouseY = 0.f;
};

/** Every pixel of an editor rectangle drawn at scale 1, to compare two drawings of one place. */
inline std::vector<Rgba8> RegionPixels(const EditorHarness& editor, const iplug::IRECT& r)
{
  std::vector<Rgba8> pixels;
  for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
      pixels.push_back(editor.Pixel(x, y));
  return pixels;
}

} // namespace tqtest
