// The layout as a host's opening runs it: what it attaches, in which language, at which size.
#include "EditorHarness.h"

#include "core/EditorLayout.h"
#include "editor/ExpertFrequencyKnob.h"
#include "editor/QuorvelFaceplate.h"
#include "editor/QuorvelKnob.h"
#include "editor/QuorvelNumericEditor.h"
#include "editor/QuorvelValueHit.h"
#include "framework/graphics/BitmapCache.h"
#include "framework/graphics/ICornerResizerControl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace
{
using tqtest::EditorHarness;
using tqtest::ExpertPanelOptions;

TEST(EditorLayout, AttachesThePanelThenTheFaceplateAndPutsTheResizerInTheCorner)
{
  EditorHarness editor(ExpertPanelOptions(true, true));
  iplug::IGraphics& g = editor.Graphics();
  EXPECT_EQ(g.Width(), 1540);
  EXPECT_EQ(g.Height(), 744);
  ASSERT_GE(g.NControls(), 2);
  EXPECT_EQ(g.GetControl(0), g.GetBackgroundControl());
  EXPECT_EQ(g.GetControl(0)->GetRECT(), iplug::IRECT(0.f, 0.f, 1540.f, 744.f));
  auto* faceplate = dynamic_cast<QuorvelFaceplate*>(g.GetControl(1));
  ASSERT_NE(faceplate, nullptr);
  EXPECT_EQ(faceplate->GetRECT(), iplug::IRECT(0.f, 0.f, 1280.f, 744.f)) << "the expert panel is not the faceplate's";
  EXPECT_TRUE(faceplate->GetIgnoreMouse());

  const iplug::ICornerResizerControl* resizer = g.GetCornerResizer();
  ASSERT_NE(resizer, nullptr);
  EXPECT_EQ(resizer->GetSize(), 20.f);
  EXPECT_EQ(resizer->GetRECT().R, 1540.f);
  EXPECT_EQ(resizer->GetRECT().B, 744.f);
  EXPECT_EQ(g.GetMinScale(), 0.5f);
  EXPECT_EQ(g.GetMaxScale(), 1.5f);
  EXPECT_TRUE(g.MouseOverEnabled());
}

TEST(EditorLayout, TheConstructorInstallsTheNamedLayoutFunctionOfItsOwnPlugIn)
{
  EditorHarness editor;
  const LayoutLambda* layout = editor.Plug().mLayoutFunc.target<LayoutLambda>();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->mPlug, &editor.Plug());
}

// A fresh opening decodes the images of one language only, 140 in all: the 126 shared ones, the
// gain-reduction card and the 13 of the expert panel and the notices, of which only the restart
// notice comes in the other language too.
TEST(EditorLayout, LoadsTheSharedImagesOfTheLanguageChosenOnce)
{
  for (const bool english : {true, false})
  {
    ASSERT_EQ(iplug::BitmapCache::Get().NumOpenEditors(), 0);
    EditorHarness editor(ExpertPanelOptions(false, false, english ? kLanguageEnglish : kLanguageFrench));
    iplug::BitmapCache& cache = iplug::BitmapCache::Get();
    EXPECT_EQ(cache.NumBitmaps(), 126u + 1u + 13u);
    const char* own = english ? "ZTQ_EN_" : "ZTQ_FR_";
    const char* other = english ? "ZTQ_FR_" : "ZTQ_EN_";
    for (const char* name : {"Faceplate", "FaceplateProWide", "Help_22", "GlyphAttackBlue2", "KnobHover52",
                             "TooltipLabels", "BypassProOff", "FaceplateProOptoWide", "Detail_22", "GRInfo"})
    {
      EXPECT_NE(cache.Find((std::string(own) + name + ".png").c_str()), nullptr) << own << name;
      EXPECT_EQ(cache.Find((std::string(other) + name + ".png").c_str()), nullptr) << other << name;
    }
    auto* faceplate = dynamic_cast<QuorvelFaceplate*>(editor.Graphics().GetControl(1));
    ASSERT_NE(faceplate, nullptr);
    EXPECT_EQ(std::string(faceplate->GetBackground().GetResourceName()).rfind(own, 0), 0u);
  }
}

// Only the controls with a double-click of their own take one. On every other control that takes
// the mouse a quick second press is a second press: the framework would otherwise turn it into a
// reset of the bound parameter, or lose it. A control joins this check by being attached; one that
// defines a double-click joins the list.
TEST(EditorLayout, OnlyTheControlsWithADoubleClickOfTheirOwnTakeOne)
{
  const std::set<std::type_index> ownDoubleClick = {typeid(QuorvelKnob), typeid(QuorvelValueHit),
                                                    typeid(ExpertFrequencyKnob), typeid(QuorvelNumericEditor)};
  EditorHarness editor(ExpertPanelOptions(true, true));
  const iplug::IGraphics& g = editor.Graphics();
  std::set<std::type_index> attached;
  for (int i = 0; i < g.NControls(); ++i)
  {
    const iplug::IControl* control = g.GetControl(i);
    // The panel fill has no parameter and no mouse handling: a double-click on it does nothing.
    if (control == g.GetBackgroundControl() || control->GetIgnoreMouse())
      continue;
    const std::type_index type = typeid(*control);
    attached.insert(type);
    EXPECT_EQ(control->GetMouseDblAsSingleClick(), !ownDoubleClick.contains(type))
      << "control " << i << ", " << type.name();
  }
  for (const std::type_index& type : ownDoubleClick)
    EXPECT_TRUE(attached.contains(type)) << type.name() << " is not attached";
}

TEST(EditorLayout, WithoutAPlugInOrGraphicsNothingHappens)
{
  EditorHarness editor;
  const int before = editor.Graphics().NControls();
  LayoutEditor(nullptr, &editor.Graphics());
  LayoutEditor(&editor.Plug(), nullptr);
  EXPECT_EQ(editor.Graphics().NControls(), before);
}
} // namespace
