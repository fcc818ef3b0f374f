/*
 * Gives the framework tests observable ends for an editor without a window. The delegate turns
 * host edits into strings, and the control turns its callbacks into lines of a log shared between
 * controls, so a test can compare whole sequences, including the order across controls. PixelAt
 * reads back what was drawn on the editor's cairo surface, and MakePng builds image data in memory
 * so no files are needed. The shared log must outlive the controls, which still write to it when
 * destroyed.
 */
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IControl.h"
#include "IEditorDelegate.h"
#include "IGraphics.h"
#include "IPopupMenu.h"

namespace tqtest
{

/** An editor delegate that records what reaches the host. */
class RecordingDelegate : public iplug::IEditorDelegate
{
public:
  explicit RecordingDelegate(int nParams = 4) : IEditorDelegate(nParams)
  {
    // Every parameter starts at 0.25 in a range of 0 to 1, so its value equals its normalised
    // value and tests can compare the two directly.
    for (int i = 0; i < nParams; ++i)
      GetParam(i)->InitDouble("p", 0.25, 0.0, 1.0, 0.001);
  }

  // With mForceSize set it overwrites the requested size and returns false to report the change;
  // otherwise it accepts the size as is. The counter is mutable because this method is const.
  bool ConstrainEditorResize(int& w, int& h) const override
  {
    ++mConstrainCalls;
    if (mForceSize)
    {
      w = mForceW;
      h = mForceH;
      return false;
    }
    return true;
  }

  std::vector<std::string> mHostCalls; // "begin 1", "perform 1", "end 1"
  mutable int mConstrainCalls = 0;
  bool mForceSize = false;
  int mForceW = 0;
  int mForceH = 0;

protected:
  void HostBeginEdit(int idx) override { mHostCalls.push_back("begin " + std::to_string(idx)); }
  // The value is left out of the log to keep the strings exact; tests read it from the parameter
  // instead.
  void HostPerformEdit(int idx, double) override { mHostCalls.push_back("perform " + std::to_string(idx)); }
  void HostEndEdit(int idx) override { mHostCalls.push_back("end " + std::to_string(idx)); }
};

/** A control that fills its rectangle and logs every call it receives into a shared log. */
class RecordingControl : public iplug::IControl
{
public:
  RecordingControl(const iplug::IRECT& bounds, std::string name, std::vector<std::string>& log,
                   int paramIdx = iplug::kNoParameter, iplug::IColor color = iplug::IColor(255, 200, 40, 40))
    : IControl(bounds, paramIdx), mName(std::move(name)), mLog(log), mColor(color)
  {
  }
  ~RecordingControl() override { mLog.push_back(mName + " destroyed"); }

  void Draw(iplug::IGraphics& g) override { g.FillRect(mColor, mRECT); }
  void OnInit() override { IControl::OnInit(); Log("init"); }
  void OnResize() override { Log("resize"); }
  void OnRescale() override { Log("rescale"); }
  void OnAttached() override { Log("attached"); }
  void OnMouseDown(float, float, const iplug::IMouseMod&) override { Log("down"); }
  void OnMouseUp(float, float, const iplug::IMouseMod&) override { Log("up"); }
  void OnMouseDrag(float, float, float, float, const iplug::IMouseMod&) override { Log("drag"); }
  void OnMouseDblClick(float, float, const iplug::IMouseMod&) override { Log("dblclick"); }
  void OnMouseWheel(float, float, const iplug::IMouseMod&, float d) override { Log("wheel " + std::to_string(int(d))); }
  void OnMouseOver(float x, float y, const iplug::IMouseMod& mod) override { IControl::OnMouseOver(x, y, mod); Log("over"); }
  void OnMouseOut() override { IControl::OnMouseOut(); Log("out"); }
  // Each key is logged, but only mTakesKey is reported as handled. The default of -1 matches no
  // key code, so nothing is taken.
  bool OnKeyDown(float, float, const iplug::IKeyPress& key) override
  {
    Log("key " + std::to_string(key.VK));
    return key.VK == mTakesKey;
  }
  void OnPopupMenuSelection(iplug::IPopupMenu* menu, int) override
  {
    Log(menu ? "menu " + std::to_string(menu->GetChosenItemIdx()) : "menu none");
  }

  void Log(const std::string& what) { mLog.push_back(mName + " " + what); }

  int mTakesKey = -1;

private:
  std::string mName;
  std::vector<std::string>& mLog;
  iplug::IColor mColor;
};

/** The pixel at editor position (x, y) as (a, r, g, b), unpremultiplied. */
inline iplug::IColor PixelAt(iplug::IGraphics& g, float x, float y)
{
  cairo_surface_t* s = g.GetSurface();
  // Cairo may hold back drawing, so a flush is required before the pixel memory is read directly.
  cairo_surface_flush(s);
  // Editor units become surface pixels, so the same position works at every scale. The point must
  // lie inside the surface, as no bounds are checked.
  const int px = static_cast<int>(x * g.GetTotalScale());
  const int py = static_cast<int>(y * g.GetTotalScale());
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint32_t v = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
  const int a = static_cast<int>(v >> 24);
  // ARGB32 stores colours multiplied by alpha. This divides it out with rounding: 100 at alpha 200
  // gives (25500 + 100) / 200 = 128. Alpha 0 returns 0 and avoids a division by zero.
  const auto un = [a](uint32_t c) { return a ? static_cast<int>((c * 255 + a / 2) / a) : 0; };
  return iplug::IColor(a, un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
}

/** A PNG file in memory of w x h pixels, filled with a colour (alpha kept). */
inline std::vector<unsigned char> MakePng(int w, int h, iplug::IColor color)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  // Cairo delivers the file in pieces, so each call appends. The callback must be a plain function
  // pointer, so the lambda captures nothing and gets the vector through closure.
  cairo_surface_write_to_png_stream(
    s,
    [](void* closure, const unsigned char* data, unsigned int length) {
      auto* out = static_cast<std::vector<unsigned char>*>(closure);
      out->insert(out->end(), data, data + length);
      return CAIRO_STATUS_SUCCESS;
    },
    &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

} // namespace tqtest
