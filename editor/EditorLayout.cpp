#include "core/EditorLayout.h"

#include "AssistToggle.h"
#include "AttackSource.h"
#include "EditorImageLoader.h"
#include "EmbeddedImageLookup.h"
#include "FaceplateGeometry.h"
#include "FetSlowToggle.h"
#include "HeaderLanguageSelector.h"
#include "ModelSelector.h"
#include "NumericEditorState.h"
#include "QuorvelFaceplate.h"
#include "QuorvelToggle.h"
#include "SharedEditorImages.h"
#include "SizeSelector.h"
#include "TooltipVisualState.h"
#include "TransferViewToggle.h"
#include "ViewModeSelector.h"

#include "core/TalvernQuorvel.h"
#include "framework/graphics/IColor.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphics.h"

#include <memory>

namespace
{
const iplug::IColor kPanelColour(255, 12, 17, 23);
const iplug::IColor kResizerColour(10, 0, 0, 0);
const iplug::IColor kResizerActiveColour(255, 0, 0, 0);
constexpr float kResizerSize = 20.f;
} // namespace

// Builds the editor once per opening: the framework options, the images of the language chosen for
// this opening, the two shared states, the controls in their fixed attach order (which is also the
// order of drawing, bottom to top, and the reverse of hit testing), and the corner resizer.
void LayoutEditor(TalvernQuorvel* plug, iplug::IGraphics* graphics)
{
  if (plug == nullptr || graphics == nullptr)
    return;
  iplug::IGraphics& g = *graphics;
  // Every image of the opening is loaded by name from the module's own bytes.
  InstallEmbeddedImageLookup();
  g.EnableMouseOver(true);
  g.SetScaleConstraints(0.5f, 1.5f);
  g.AttachPanelBackground(kPanelColour);

  // One answer for the whole opening: a language change shows at the next one.
  const EditorImageLoader loader(g, plug->UseEnglishUI());
  const SharedEditorImages images = LoadSharedEditorImages(loader);

  // Made before the first control; every control that shares one gets its own reference (the
  // numeric state goes to the knobs and the value entry).
  auto state = std::make_shared<talvern::tooltip_visual::State>();
  auto numericState = std::make_shared<NumericEditorState>();

  const bool edu = plug->mEduView;
  const iplug::IRECT faceplateRect(0.f, 0.f, GetFaceplateWidth(edu), GetFaceplateHeight(edu));

  // The attach table, one line a row; each row is replaced by the control it names once it exists.
  // 1 QuorvelFaceplate: the faceplate, its meters and displays
  g.AttachControl(new QuorvelFaceplate(faceplateRect, plug, images.mFaceplate, images.mFaceplateWide,
                                       images.mFaceplatePro, images.mFaceplateProWide, images.mHelpStrips,
                                       images.mGlyphs, images.mAssets, state));
  // 2 TransferViewToggle: the transfer curve's 30 dB / 60 dB switch
  g.AttachControl(new TransferViewToggle(GetRangeToggleRect(edu), plug, state));
  // 3 QuorvelKnob kThreshold (slot 0): added with the knob control
  // 4 QuorvelValueHit of the slot 0 knob: added with value entry
  // 5 QuorvelKnob kRatio (slot 1): added with the knob control
  // 6 QuorvelValueHit of the slot 1 knob: added with value entry
  // 7 QuorvelKnob kAttack (slot 2, handed to row 37): added with the knob control
  // 8 QuorvelValueHit of the slot 2 knob: added with value entry
  // 9 QuorvelKnob kRelease (slot 3): added with the knob control
  // 10 QuorvelValueHit of the slot 3 knob: added with value entry
  // 11 QuorvelKnob kMakeup (slot 4): added with the knob control
  // 12 QuorvelValueHit of the slot 4 knob: added with value entry
  // 13 QuorvelKnob kDryWet (slot 5): added with the knob control
  // 14 QuorvelValueHit of the slot 5 knob: added with value entry
  // 15 QuorvelKnob kInputGain (slot 6, no read-out): added with the knob control
  // 16 QuorvelKnob kOutputGain (slot 7, no read-out): added with the knob control
  // 17 QuorvelKnob kPeakReduction (slot 0): added with the knob control
  // 18 QuorvelValueHit of the kPeakReduction knob: added with value entry
  // 19 QuorvelKnob kFetDrive (slot 0): added with the knob control
  // 20 QuorvelValueHit of the kFetDrive knob: added with value entry
  // 21 QuorvelKnob kFetRatio (slot 1): added with the knob control
  // 22 QuorvelValueHit of the kFetRatio knob: added with value entry
  // 23 QuorvelKnob kFetAttack (slot 2): added with the knob control
  // 24 QuorvelValueHit of the kFetAttack knob: added with value entry
  // 25 QuorvelKnob kFetRelease (slot 3): added with the knob control
  // 26 QuorvelValueHit of the kFetRelease knob: added with value entry
  // 27 QuorvelKnob kVcaThreshold (slot 0): added with the knob control
  // 28 QuorvelValueHit of the kVcaThreshold knob: added with value entry
  // 29 QuorvelKnob kVcaRatio (slot 1): added with the knob control
  // 30 QuorvelValueHit of the kVcaRatio knob: added with value entry
  // 31 QuorvelKnob kVcaAttack (slot 2): added with the knob control
  // 32 QuorvelValueHit of the kVcaAttack knob: added with value entry
  // 33 QuorvelKnob kVcaRelease (slot 3): added with the knob control
  // 34 QuorvelValueHit of the kVcaRelease knob: added with value entry
  // 35 ModelSelector kCompressorType: the character menu
  g.AttachControl(new ModelSelector(GetCharacterSelectorRect(edu), plug, state))->DisablePrompt(true);
  // 36 ModelInfo: added with the tooltips and detail pages
  // 37 AttackSource (given the kAttack knob of row 7): the attack-by-source menu
  g.AttachControl(new AttackSource(GetAttackSourceRect(edu), plug, nullptr, images.mAssets, state))
    ->DisablePrompt(true);
  // 38 FetSlowToggle kFetSlowAttack: in AttackSource's place, above it
  g.AttachControl(new FetSlowToggle(GetAttackSourceRect(edu), plug, images.mAssets, state));
  // 39 AssistToggle kAutoRelease (position 3)
  g.AttachControl(new AssistToggle(plug, kAutoRelease, 3, images.mAssets, state));
  // 40 AssistToggle kVcaAutoRelease (position 3)
  g.AttachControl(new AssistToggle(plug, kVcaAutoRelease, 3, images.mAssets, state));
  // 41 AssistToggle kAutoMakeup (position 4)
  g.AttachControl(new AssistToggle(plug, kAutoMakeup, 4, images.mAssets, state));
  // 42 QuorvelToggle kSoftKnee
  g.AttachControl(new QuorvelToggle(GetSoftKneeToggleRect(edu), plug, kSoftKnee, state, images.mAssets));
  // 43 QuorvelToggle kBypass
  g.AttachControl(new QuorvelToggle(GetBypassToggleRect(edu), plug, kBypass, state, images.mAssets));
  // 44 QuorvelToggle kDelta (hidden in the compact view)
  g.AttachControl(new QuorvelToggle(GetDeltaToggleRect(edu), plug, kDelta, state, images.mAssets));
  // 45 SizeSelector
  g.AttachControl(new SizeSelector(GetSizeSelectorRect(edu), plug, images.mGlyphs, state));
  // 46 ViewModeSelector
  g.AttachControl(new ViewModeSelector(GetViewModeSelectorRect(edu), plug, images.mAssets, state));
  // 47 AdviceClick: added with the advice strip
  // 48 AdvancedPanelFace: added with the expert panel
  // 49 AdvancedSetting kExternalSidechain: added with the expert panel
  // 50 AdvancedSetting kSidechainHpf: added with the expert panel
  // 51 AdvancedSetting side-chain listen: added with the expert panel
  // 52 ExpertFrequencyKnob kSidechainHpfFreq: added with the expert panel
  // 53 ExpertTab: added with the expert panel
  // 54 QuorvelTooltip: added with the tooltips and detail pages
  // 55 HeaderLanguageSelector
  g.AttachControl(new HeaderLanguageSelector(GetLanguageSelectorRect(edu), plug));
  // 56 GRInfoHover: added with the tooltips and detail pages
  // 57 QuorvelNumericEditor (then the key handler that feeds it): added with value entry
  // 58 BrennickBrand: added with the about panel
  // 59 BrennickAbout: added with the about panel
  // 60 LanguageRestartModal: added with the about panel

  // Scale mode: dragging the corner changes the scale, never the base size, and never runs the
  // layout again.
  g.AttachCornerResizer(iplug::EUIResizerMode::Scale, false, kResizerColour, kResizerActiveColour,
                        kResizerActiveColour, kResizerSize);
  // The local images and the layout's own references to the two states end here; the controls
  // keep their copies.
}
