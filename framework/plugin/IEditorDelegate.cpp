/*
 * Holds the parameters and the state of each one's edit gesture, and passes edits made in the
 * editor on to the host. A gesture goes from closed to open to begun: the host hears of it only
 * when the first value arrives, and hears the end only if it heard the beginning.
 */
#include "IEditorDelegate.h"

#include <algorithm>

#include "IEditorHost.h"

namespace iplug
{

IEditorDelegate::IEditorDelegate(int nParams)
  : mNParams(std::max(0, nParams))
  , mParams(std::make_unique<IParam[]>(static_cast<size_t>(mNParams)))
  , mGestures(static_cast<size_t>(mNParams), EGesture::kClosed)
{
}

IEditorDelegate::~IEditorDelegate() = default;

IParam* IEditorDelegate::GetParam(int idx)
{
  return (idx >= 0 && idx < mNParams) ? &mParams[static_cast<size_t>(idx)] : nullptr;
}

const IParam* IEditorDelegate::GetParam(int idx) const
{
  return (idx >= 0 && idx < mNParams) ? &mParams[static_cast<size_t>(idx)] : nullptr;
}

bool IEditorDelegate::IsGestureOpen(int idx) const
{
  return idx >= 0 && idx < mNParams && mGestures[static_cast<size_t>(idx)] != EGesture::kClosed;
}

void IEditorDelegate::BeginInformHostOfParamChangeFromUI(int idx)
{
  if (idx < 0 || idx >= mNParams || mGestures[static_cast<size_t>(idx)] != EGesture::kClosed)
    return;
  mGestures[static_cast<size_t>(idx)] = EGesture::kOpen;
}

void IEditorDelegate::SendParameterValueFromUI(int idx, double normalized)
{
  IParam* param = GetParam(idx);
  if (!param)
    return;
  EGesture& gesture = mGestures[static_cast<size_t>(idx)];
  // A value sent outside a gesture becomes a complete one: begin, perform, end. Inside a gesture
  // the end waits for EndInformHostOfParamChangeFromUI.
  const bool wrap = gesture == EGesture::kClosed;
  if (gesture != EGesture::kBegun)
  {
    gesture = EGesture::kBegun;
    HostBeginEdit(idx);
  }
  param->SetNormalized(normalized);
  // Reads the value back so the host gets what the parameter reports after SetNormalized, not the
  // raw argument.
  HostPerformEdit(idx, param->GetNormalized());
  if (wrap)
    EndInformHostOfParamChangeFromUI(idx);
}

void IEditorDelegate::EndInformHostOfParamChangeFromUI(int idx)
{
  if (idx < 0 || idx >= mNParams)
    return;
  EGesture& gesture = mGestures[static_cast<size_t>(idx)];
  const bool begun = gesture == EGesture::kBegun;
  gesture = EGesture::kClosed;
  if (begun)
    HostEndEdit(idx);
}

void IEditorDelegate::SetEditorSize(int width, int height)
{
  mEditorWidth = width;
  mEditorHeight = height;
}

bool IEditorDelegate::EditorResizeFromUI(int width, int height, bool needsPlatformResize)
{
  bool resized = false;
  if (width != mEditorWidth || height != mEditorHeight)
  {
    if (needsPlatformResize && mEditorHost)
      resized = mEditorHost->RequestHostResize(width, height);
    // The new size is stored even when the host refuses or is not asked; the result tells only
    // whether the request succeeded.
    SetEditorSize(width, height);
  }
  return resized;
}

} // namespace iplug
