/*
 * Converts between the editor's base size, a user scale and the host's window size, in both
 * directions. Going forward, a base size is multiplied by the two scales with a truncation after
 * each. Going back, the fixed scales are tried first with a tolerance that absorbs those
 * truncations, and a plain ratio is the fallback. No state is kept, and the host-size tests turn
 * away sizes of zero or less.
 */
#include "EditorSize.h"

#include <cmath>

namespace
{
constexpr int kHostAreaSlack = 4;

bool IsUsableScreenScale(float screenScale)
{
  return std::isfinite(screenScale) && screenScale > 0.0f;
}
} // namespace

int GetEditorBaseWidth(bool eduView, bool expertPanel)
{
  return (eduView ? kEduViewWidth : kCompactViewWidth) + (expertPanel ? kExpertPanelWidth : 0);
}

int GetEditorBaseHeight(bool eduView)
{
  return eduView ? kEduViewHeight : kCompactViewHeight;
}

float ClampUIScale(float scale)
{
  if (scale < kMinUIScale)
    scale = kMinUIScale;
  if (scale > kMaxUIScale)
    scale = kMaxUIScale;
  return scale;
}

int ScaledEditorSize(int baseSize, float scale, float screenScale)
{
  const int drawn = TruncateToInt(static_cast<double>(static_cast<float>(baseSize) * scale));
  return TruncateToInt(static_cast<double>(static_cast<float>(drawn) * screenScale));
}

bool ScaleFitsHostSize(int w, int h, float screenScale, float scale, bool eduView, bool expertPanel)
{
  if (w <= 0 || h <= 0 || !IsUsableScreenScale(screenScale))
    return false;
  // The two truncations in ScaledEditorSize lose less than one drawn pixel times screenScale, plus
  // less than one host pixel. Height 744 at 0.85 and 1.5 gives 632, then 948, against an exact
  // 948.6.
  const float tolerance = std::fmax(screenScale + 1.0f, 1.0f);
  const float targetW = (static_cast<float>(GetEditorBaseWidth(eduView, expertPanel)) * scale) * screenScale;
  const float targetH = (static_cast<float>(GetEditorBaseHeight(eduView)) * scale) * screenScale;
  // A NaN scale makes both differences NaN and the comparisons false.
  return std::fabs(static_cast<float>(w) - targetW) <= tolerance
      && std::fabs(static_cast<float>(h) - targetH) <= tolerance;
}

float FindScaleForHostSize(int w, int h, float screenScale, bool eduView, bool expertPanel)
{
  if (w <= 0 || h <= 0 || !IsUsableScreenScale(screenScale))
    return 1.0f;
  for (float scale : kUIScales)
  {
    if (ScaleFitsHostSize(w, h, screenScale, scale, eduView, expertPanel))
      return scale;
  }
  const float ratioW = static_cast<float>(w) / (static_cast<float>(GetEditorBaseWidth(eduView, expertPanel)) * screenScale);
  const float ratioH = static_cast<float>(h) / (static_cast<float>(GetEditorBaseHeight(eduView)) * screenScale);
  // The smaller ratio lets both sides fit: 1000 x 600 for an 800 x 800 view gives 1.25 and 0.75,
  // so 0.75.
  return ClampUIScale(ratioH < ratioW ? ratioH : ratioW);
}

bool HostAreaExceedsEditor(int hostWidth, int hostHeight, int editorWidth, int editorHeight)
{
  if (hostWidth <= 0 || hostHeight <= 0 || editorWidth <= 0 || editorHeight <= 0)
    return false;
  // Compared in 64 bits so editor sizes near INT_MAX cannot overflow the slack arithmetic.
  const long long hw = hostWidth, hh = hostHeight, ew = editorWidth, eh = editorHeight;
  // One short side rejects the area even if the other has room: for an 800 x 800 editor, 900 x 790
  // fails but 900 x 797 passes.
  if (hw < ew - kHostAreaSlack || hh < eh - kHostAreaSlack)
    return false;
  return hw > ew + kHostAreaSlack || hh > eh + kHostAreaSlack;
}
