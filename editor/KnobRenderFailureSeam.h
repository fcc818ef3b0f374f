#pragma once

// Cairo always gives the knob renderer its surfaces and gradients, so the fallback painting would
// never run. Tests force those steps to fail here and check what the knob then paints.

// Steps that fail while forced; none is forced outside tests. User-interface thread only.
struct KnobRenderFailures
{
  bool mFaceImage = false;    // RenderKnobImage cannot make its image
  bool mZoneGradient = false; // DrawThresholdZoneRing cannot make its sweep gradient
};

KnobRenderFailures& ForcedKnobRenderFailures();

// Forces the given failures for its lifetime, then restores the ones before.
class ScopedKnobRenderFailures
{
public:
  explicit ScopedKnobRenderFailures(const KnobRenderFailures& failures) : mPrevious(ForcedKnobRenderFailures())
  {
    ForcedKnobRenderFailures() = failures;
  }
  ~ScopedKnobRenderFailures() { ForcedKnobRenderFailures() = mPrevious; }

  ScopedKnobRenderFailures(const ScopedKnobRenderFailures&) = delete;
  ScopedKnobRenderFailures& operator=(const ScopedKnobRenderFailures&) = delete;

private:
  KnobRenderFailures mPrevious;
};
