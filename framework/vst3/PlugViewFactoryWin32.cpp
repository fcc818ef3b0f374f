#include "PlugViewFactory.h"

namespace iplug
{

// The Windows module has no editor window yet: hosts see a plug-in without an editor.
Steinberg::IPlugView* CreatePlugView(IEditorDelegate& delegate)
{
  (void)delegate;
  return nullptr;
}

} // namespace iplug
