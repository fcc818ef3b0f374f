#pragma once

// The notice shown after the language was changed: a darker veil over the whole editor with a
// 440 x 208 card asking the user to close and reopen the editor. The card speaks the newly chosen
// language while the rest of the editor still shows the old one, so both versions are held. Modal:
// while shown it takes every click, and only its OK button and close box close it.

#include "framework/graphics/IBitmap.h"
#include "framework/graphics/IControl.h"

class TalvernQuorvel;

class LanguageRestartModal : public iplug::igraphics::IControl
{
public:
  LanguageRestartModal(const iplug::IRECT& bounds, TalvernQuorvel* plug, const iplug::IBitmap& french,
                       const iplug::IBitmap& english);

  void OnMouseDown(float x, float y, const iplug::IMouseMod& mod) override;
  void OnResize() override;
  void Draw(iplug::IGraphics& g) override;
  bool IsHit(float x, float y) const override;
  bool IsDirty() override;

  // The card in the language the editor will have after reopening.
  const iplug::IBitmap& GetNoticeImage() const;

private:
  bool Visible() const;

  TalvernQuorvel* mPlug;
  iplug::IBitmap mFrench;
  iplug::IBitmap mEnglish;
};
