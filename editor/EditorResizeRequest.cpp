#include "EditorResizeRequest.h"

#include "core/EditorSize.h"
#include "core/TalvernQuorvel.h"
#include "framework/graphics/IGraphics.h"
#include "framework/plugin/IEditorHost.h"

namespace
{
// Stands between the plug-in and its editor host for one resize, passing every request on and
// remembering whether the host said no. With no host (a headless editor) there is nobody to
// refuse, and nothing is put in between.
class HostAnswerWatch final : public iplug::IEditorHost
{
public:
  explicit HostAnswerWatch(iplug::IEditorDelegate& delegate) : mDelegate(delegate), mHost(delegate.GetEditorHost())
  {
    if (mHost != nullptr)
      mDelegate.SetEditorHost(this);
  }
  ~HostAnswerWatch() override
  {
    // The view may have detached itself meanwhile; then it is not ours to put back.
    if (mDelegate.GetEditorHost() == this)
      mDelegate.SetEditorHost(mHost);
  }
  HostAnswerWatch(const HostAnswerWatch&) = delete;
  HostAnswerWatch& operator=(const HostAnswerWatch&) = delete;

  bool RequestHostResize(int w, int h) override
  {
    const bool agreed = mHost->RequestHostResize(w, h);
    mRefused = mRefused || !agreed;
    return agreed;
  }

  bool Refused() const { return mRefused; }

private:
  iplug::IEditorDelegate& mDelegate;
  iplug::IEditorHost* mHost;
  bool mRefused = false;
};
} // namespace

bool RequestEditorViewAndScale(TalvernQuorvel& plug, bool eduView, bool expertPanelOpen, float scale)
{
  iplug::IGraphics* ui = plug.GetUI();
  if (ui == nullptr)
    return false;
  const bool oldEduView = plug.mEduView;
  const bool oldExpertPanelOpen = plug.mExpertPanelOpen;
  const float oldUIScale = plug.mUIScale;
  const float oldDrawScale = ui->GetDrawScale();
  const int oldBaseWidth = ui->Width();
  const int oldBaseHeight = ui->Height();
  const int oldHostWidth = plug.GetEditorWidth();
  const int oldHostHeight = plug.GetEditorHeight();

  bool refused = false;
  {
    HostAnswerWatch watch(plug);
    plug.mEduView = eduView;
    plug.mExpertPanelOpen = expertPanelOpen;
    plug.SetUIScale(scale);
    refused = watch.Refused();
  }
  ui = plug.GetUI();
  if (ui == nullptr)
    return false; // the editor closed during the host's answer
  // SetUIScale does nothing while another resize runs (or for a scale that is not a number): the
  // view flags would then disagree with the graphics object.
  const bool applied = ui->Width() == plug.GetBaseWidth() && ui->Height() == plug.GetBaseHeight()
                    && ui->GetDrawScale() == ClampUIScale(scale);
  if (applied && !refused)
    return true;

  plug.mEduView = oldEduView;
  plug.mExpertPanelOpen = oldExpertPanelOpen;
  plug.mUIScale = oldUIScale;
  // The host keeps its window, so nothing is asked of it.
  ui->Resize(oldBaseWidth, oldBaseHeight, oldDrawScale, false);
  plug.SetEditorSize(oldHostWidth, oldHostHeight);
  return false;
}
