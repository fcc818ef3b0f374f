/*
 * Declares the painters of the small control images; the caller supplies a context sized for the
 * image and the state to show, and gets the result on that context's canvas.
 */
#pragma once

#include "PaintContext.h"

namespace talvern::artwork {

// The small images of switches, buttons, badges and status lines, drawn over the faceplate.

void PaintBypassSwitch(const PaintContext& ctx, bool on);
// When muted is true, on no longer affects the picture.
void PaintDeltaSwitch(const PaintContext& ctx, bool on, bool muted);
void PaintDeltaProStatus(const PaintContext& ctx);
void PaintViewModeSwitch(const PaintContext& ctx, bool eduSelected);
void PaintSourceButton(const PaintContext& ctx);
void PaintAutoSwitch(const PaintContext& ctx, bool on);
void PaintFetSlowSwitch(const PaintContext& ctx, bool on);
void PaintGrAlertBadge(const PaintContext& ctx);
void PaintReleaseAlertBadge(const PaintContext& ctx);
void PaintAdviceIcon(const PaintContext& ctx);

// Selects the words, the lamp and the text colour of the sidechain pill together.
enum class ESidechainStatus
{
  kInternal,
  kActive,
  kInactive,
};
void PaintSidechainStatus(const PaintContext& ctx, ESidechainStatus status);

void PaintExpertTab(const PaintContext& ctx, bool open, bool active);

} // namespace talvern::artwork
