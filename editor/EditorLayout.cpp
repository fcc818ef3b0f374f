#include "core/EditorLayout.h"

#include "AdvancedPanelFace.h"
#include "AdvancedSetting.h"
#include "AdviceClick.h"
#include "AssistToggle.h"
#include "AttackSource.h"
#include "BrennickAbout.h"
#include "BrennickBrand.h"
#include "EditorImageLoader.h"
#include "EmbeddedImageLookup.h"
#include "ExpertFrequencyKnob.h"
#include "ExpertTab.h"
#include "FaceplateGeometry.h"
#include "FetSlowToggle.h"
#include "GRInfoHover.h"
#include "HeaderLanguageSelector.h"
#include "KeyHandlerLambda.h"
#include "LanguageRestartModal.h"
#include "LayoutGeometry.h"
#include "ModelInfo.h"
#include "ModelSelector.h"
#include "NumericEditorState.h"
#include "QuorvelFaceplate.h"
#include "QuorvelKnob.h"
#include "QuorvelNumericEditor.h"
#include "QuorvelToggle.h"
#include "QuorvelTooltip.h"
#include "QuorvelValueHit.h"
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
  // 3 to 34: the seventeen knobs. The CLEAN parameters, the mix and the two gains own the eight
  // slots; the knobs of the other characters lie on the CLEAN knob of the slot they replace.
  // Slots 0 to 5 each get their value read-out right after the knob.
  const auto attachKnob = [&](int param) {
    const int slot = GetKnobSlot(param);
    const bool largeSquareFace = slot <= 3;
    return static_cast<QuorvelKnob*>(g.AttachControl(new QuorvelKnob(
      GetKnobRect(slot, edu), plug, param, images.mGlyphs, images.mKnobs.mKnobSatin, images.mKnobs.mKnobHover,
      largeSquareFace ? images.mKnobs.mKnobSatin72 : images.mKnobs.mKnobSatin52,
      largeSquareFace ? images.mKnobs.mKnobHover72 : images.mKnobs.mKnobHover52, state, numericState)));
  };
  // The read-outs keep only their knob's index: they are bound to no parameter.
  const auto attachValueHit = [&](QuorvelKnob* knob, int param) {
    g.AttachControl(new QuorvelValueHit(GetValueReadoutRect(GetKnobSlot(param), edu), knob, plug, param, state));
  };
  // The Attack knob, for the attack-source button of row 37.
  QuorvelKnob* attackKnob = nullptr;
  // 3, 5, 7, 9, 11, 13, 15, 16: the knobs of slots 0 to 7
  for (const int param : {kThreshold, kRatio, kAttack, kRelease, kMakeup, kDryWet, kInputGain, kOutputGain})
  {
    QuorvelKnob* knob = attachKnob(param);
    if (param == kAttack)
      attackKnob = knob;
    // 4, 6, 8, 10, 12, 14: the value read-out of this knob (slots 0 to 5)
    if (GetKnobSlot(param) < kNumKnobRowSlots)
      attachValueHit(knob, param);
  }
  // 17 to 34: kPeakReduction, then the FET and the VCA knobs of slots 0 to 3
  for (const int param : {kPeakReduction, kFetDrive, kFetRatio, kFetAttack, kFetRelease, kVcaThreshold, kVcaRatio,
                          kVcaAttack, kVcaRelease})
  {
    // 18, 20, ..., 34: each with its value read-out
    attachValueHit(attachKnob(param), param);
  }
  // 35 ModelSelector kCompressorType: the character menu
  g.AttachControl(new ModelSelector(GetCharacterSelectorRect(edu), plug, state))->DisablePrompt(true);
  // 36 ModelInfo: the character description opens the character's detail page
  g.AttachControl(new ModelInfo(kCharacterInfoRect, plug, state));
  // 37 AttackSource (given the kAttack knob of row 7): the attack-by-source menu
  g.AttachControl(new AttackSource(GetAttackSourceRect(edu), plug, attackKnob, images.mAssets, state))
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
  // 47 AdviceClick: the advice strip's click zone
  g.AttachControl(new AdviceClick(kAdviceClickRect, plug, state));
  // 48 AdvancedPanelFace: the expert panel's background and side-chain status line
  {
    const iplug::IBitmap scInactive = loader.Load("ScInactive");
    const iplug::IBitmap scActive = loader.Load("ScActive");
    const iplug::IBitmap scInternal = loader.Load("ScInternal");
    const iplug::IBitmap panelEdu = loader.Load("AdvancedPanelEdu");
    const iplug::IBitmap panelPro = loader.Load("AdvancedPanelPro");
    g.AttachControl(new AdvancedPanelFace(plug, panelPro, panelEdu, scInternal, scActive, scInactive));
  }
  // 49 AdvancedSetting kExternalSidechain
  g.AttachControl(new AdvancedSetting(GetExpertRowRect(plug, kExternalSidechain), plug, kExternalSidechain));
  // 50 AdvancedSetting kSidechainHpf
  g.AttachControl(new AdvancedSetting(GetExpertRowRect(plug, kSidechainHpf), plug, kSidechainHpf));
  // 51 AdvancedSetting side-chain listen
  g.AttachControl(new AdvancedSetting(GetExpertRowRect(plug, iplug::kNoParameter), plug, iplug::kNoParameter));
  // 52 ExpertFrequencyKnob kSidechainHpfFreq
  g.AttachControl(
    new ExpertFrequencyKnob(GetExpertFrequencyKnobRect(edu), plug, images.mGlyphs, loader.Load("ScHz")));
  // 53 ExpertTab
  {
    const iplug::IBitmap openActive = loader.Load("ExpertOpenActive");
    const iplug::IBitmap open = loader.Load("ExpertOpen");
    const iplug::IBitmap closedActive = loader.Load("ExpertClosedActive");
    const iplug::IBitmap closed = loader.Load("ExpertClosed");
    g.AttachControl(new ExpertTab(GetExpertTabRect(edu, plug->mExpertPanelOpen), plug, closed, closedActive, open,
                                  openActive));
  }
  // 54 QuorvelTooltip: detail pages, help bubbles and labels over everything above
  g.AttachControl(new QuorvelTooltip(g.GetBounds(), plug, images.mGlyphs, images.mTooltipLabels, images.mAssets, state));
  // 55 HeaderLanguageSelector
  g.AttachControl(new HeaderLanguageSelector(GetLanguageSelectorRect(edu), plug));
  // 56 GRInfoHover: the gain-reduction card over the whole window, with its own image
  g.AttachControl(new GRInfoHover(
    iplug::IRECT(0.f, 0.f, static_cast<float>(plug->GetBaseWidth()), static_cast<float>(plug->GetBaseHeight())), plug,
    loader.Load("GRInfo")));
  // 57 QuorvelNumericEditor: the inline value editor over the whole window
  auto* numericEditor = static_cast<QuorvelNumericEditor*>(
    g.AttachControl(new QuorvelNumericEditor(g.GetBounds(), images.mGlyphs, state, numericState)));
  // 58 BrennickBrand
  g.AttachControl(new BrennickBrand(GetBrandRect(edu), plug));
  // 59 BrennickAbout
  g.AttachControl(new BrennickAbout(plug, loader.Load("AboutPanel")));
  // 60 LanguageRestartModal: both languages, whatever this opening's; the notice speaks the new one
  {
    const iplug::IBitmap english = loader.Load("LanguageRestart", true);
    const iplug::IBitmap french = loader.Load("LanguageRestart", false);
    g.AttachControl(new LanguageRestartModal(g.GetBounds(), plug, french, english));
  }

  // Keys the control under the mouse does not take feed the value editor, or go on to the host.
  g.SetKeyHandlerFunc(KeyHandlerLambda{numericEditor});

  // Scale mode: dragging the corner changes the scale, never the base size, and never runs the
  // layout again.
  g.AttachCornerResizer(iplug::EUIResizerMode::Scale, false, kResizerColour, kResizerActiveColour,
                        kResizerActiveColour, kResizerSize);
  // The local images and the layout's own references to the two states end here; the controls
  // keep their copies.
}
