#include "PlugViewFactory.h"

namespace iplug
{

Steinberg::IPlugView* CreatePlugView(IEditorDelegate& delegate)
{
  (void)delegate;
  return nullptr;
}

} // namespace iplug
