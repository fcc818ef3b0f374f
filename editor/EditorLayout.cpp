#include "core/EditorLayout.h"

#include "AdvancedPanelFace.h"
#include "AdvancedSetting.h"
#include "BrennickAbout.h"
#include "BrennickBrand.h"
#include "EditorImageLoader.h"
#include "EmbeddedImageLookup.h"
#include "ExpertFrequencyKnob.h"
#include "ExpertTab.h"
#include "FaceplateGeometry.h"
#include "GRInfoHover.h"
#include "LanguageRestartModal.h"
#include "LayoutGeometry.h"
#include "ModelInfo.h"
#include "NumericEditorState.h"
#include "QuorvelFaceplate.h"
#include "QuorvelKnob.h"
#include "QuorvelTooltip.h"
#include "SharedEditorImages.h"
#include "TooltipVisualState.h"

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
  // 2 TransferViewToggle: added with the switches and selectors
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
  // The Attack knob, for the attack-source button of row 37.
  [[maybe_unused]] QuorvelKnob* attackKnob = nullptr;
  // 3, 5, 7, 9, 11, 13, 15, 16: the knobs of slots 0 to 7
  for (const int param : {kThreshold, kRatio, kAttack, kRelease, kMakeup, kDryWet, kInputGain, kOutputGain})
  {
    QuorvelKnob* knob = attachKnob(param);
    if (param == kAttack)
      attackKnob = knob;
    // 4, 6, 8, 10, 12, 14: QuorvelValueHit of this knob (slots 0 to 5): added with value entry
  }
  // 17 to 34: kPeakReduction, then the FET and the VCA knobs of slots 0 to 3
  for (const int param : {kPeakReduction, kFetDrive, kFetRatio, kFetAttack, kFetRelease, kVcaThreshold, kVcaRatio,
                          kVcaAttack, kVcaRelease})
  {
    attachKnob(param);
    // 18, 20, ..., 34: QuorvelValueHit of this knob: added with value entry
  }
  // 35 ModelSelector kCompressorType: added with the switches and selectors
  // 36 ModelInfo: the character description opens the character's detail page
  g.AttachControl(new ModelInfo(kCharacterInfoRect, plug, state));
  // 37 AttackSource (given the kAttack knob of row 7): added with the switches and selectors
  // 38 FetSlowToggle kFetSlowAttack: added with the switches
  // 39 AssistToggle kAutoRelease (position 3): added with the switches
  // 40 AssistToggle kVcaAutoRelease (position 3): added with the switches
  // 41 AssistToggle kAutoMakeup (position 4): added with the switches
  // 42 QuorvelToggle kSoftKnee: added with the switches
  // 43 QuorvelToggle kBypass: added with the switches
  // 44 QuorvelToggle kDelta (hidden in the compact view): added with the switches
  // 45 SizeSelector: added with the switches and selectors
  // 46 ViewModeSelector: added with the switches and selectors
  // 47 AdviceClick: added with the advice strip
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
  // 55 HeaderLanguageSelector: added with the switches and selectors
  // 56 GRInfoHover: the gain-reduction card over the whole window, with its own image
  g.AttachControl(new GRInfoHover(
    iplug::IRECT(0.f, 0.f, static_cast<float>(plug->GetBaseWidth()), static_cast<float>(plug->GetBaseHeight())), plug,
    loader.Load("GRInfo")));
  // 57 QuorvelNumericEditor (then the key handler that feeds it): added with value entry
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

  // Scale mode: dragging the corner changes the scale, never the base size, and never runs the
  // layout again.
  g.AttachCornerResizer(iplug::EUIResizerMode::Scale, false, kResizerColour, kResizerActiveColour,
                        kResizerActiveColour, kResizerSize);
  // The local images and the layout's own references to the two states end here; the controls
  // keep their copies.
}
