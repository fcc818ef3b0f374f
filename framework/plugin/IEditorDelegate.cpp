/*
 * Owns the parameters and passes edits made in the editor on to the host through the virtual
 * HostBeginEdit, HostPerformEdit and HostEndEdit. One flag per parameter records an open gesture,
 * which keeps begin and end notifications paired. Size changes go through the attached editor
 * host, if there is one, and are then recorded.
 */
#include "IEditorDelegate.h"

#include <algorithm>

#include "IEditorHost.h"

namespace iplug
{

// mNParams is declared before both arrays, so it is already clamped to zero or more when they are
// sized from it.
IEditorDelegate::IEditorDelegate(int nParams)
  : mNParams(std::max(0, nParams))
  , mParams(std::make_unique<IParam[]>(static_cast<size_t>(mNParams)))
  , mGestureOpen(static_cast<size_t>(mNParams), false)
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
  return idx >= 0 && idx < mNParams && mGestureOpen[static_cast<size_t>(idx)];
}

void IEditorDelegate::BeginInformHostOfParamChangeFromUI(int idx)
{
  if (idx < 0 || idx >= mNParams || mGestureOpen[static_cast<size_t>(idx)])
    return;
  // Set before the host is called, so a nested begin for the same parameter returns early.
  mGestureOpen[static_cast<size_t>(idx)] = true;
  HostBeginEdit(idx);
}

void IEditorDelegate::SendParameterValueFromUI(int idx, double normalized)
{
  IParam* param = GetParam(idx);
  if (!param)
    return;
  const bool wrap = !mGestureOpen[static_cast<size_t>(idx)];
  if (wrap)
    BeginInformHostOfParamChangeFromUI(idx);
  param->SetNormalized(normalized);
  // Read back after the store so that the host gets the constrained value: 0.7 sent to a switch is
  // reported as 1.0.
  HostPerformEdit(idx, param->GetNormalized());
  if (wrap)
    EndInformHostOfParamChangeFromUI(idx);
}

void IEditorDelegate::EndInformHostOfParamChangeFromUI(int idx)
{
  if (idx < 0 || idx >= mNParams || !mGestureOpen[static_cast<size_t>(idx)])
    return;
  mGestureOpen[static_cast<size_t>(idx)] = false;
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
    // Recorded whatever the host answered, so a repeat of the same size sends no new request.
    SetEditorSize(width, height);
  }
  return resized;
}

} // namespace iplug
