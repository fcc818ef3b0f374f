#pragma once

namespace Steinberg
{
class IPlugView;
}

namespace iplug
{
class IEditorDelegate;

/** Creates the editor view for a plug-in; null when no editor can be made. The caller owns the
 *  one reference the view starts with. */
Steinberg::IPlugView* CreatePlugView(IEditorDelegate& delegate);

} // namespace iplug
