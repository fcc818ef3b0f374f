#pragma once

#include "IColor.h"
#include "IControl.h"

namespace iplug
{

/** A solid fill over the whole editor; the panel background is the first and lowest control. */
class IPanelControl : public IControl
{
public:
  IPanelControl(const IRECT& bounds, const IColor& color);

  void Draw(IGraphics& g) override;
  /** Follows the editor's size. */
  void OnResize() override;

  const IColor& GetColor() const { return mColor; }

private:
  IColor mColor;
};

} // namespace iplug
