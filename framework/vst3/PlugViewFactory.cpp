/*
 * Allocates the editor view; failed allocation gives null instead of throwing.
 */
#include "PlugViewFactory.h"

#include <new>

#include "PlugView.h"

namespace iplug
{

Steinberg::IPlugView* CreatePlugView(IEditorDelegate& delegate)
{
  return new (std::nothrow) PlugView(delegate);
}

} // namespace iplug
