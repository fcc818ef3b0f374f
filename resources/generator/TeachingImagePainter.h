#pragma once

#include "ArtworkTexts.h"
#include "PaintContext.h"

namespace talvern::artwork {

// The images that explain: advice strips, detail pages, character cards, help bubbles, the
// gain-reduction card, the about panel, the restart notice and the tooltip label strip.

void PaintAdviceStrip(const PaintContext& ctx, const texts::AdviceText& advice);
void PaintDetailPage(const PaintContext& ctx, const texts::DetailText& page);
void PaintCharacterCard(const PaintContext& ctx, const texts::CharacterText& card);
void PaintHelpBubble(const PaintContext& ctx, const Phrase& body);
void PaintGrInfoCard(const PaintContext& ctx);
void PaintAboutPanel(const PaintContext& ctx);
void PaintRestartNotice(const PaintContext& ctx);
void PaintTooltipLabels(const PaintContext& ctx);

} // namespace talvern::artwork
