#pragma once

#include "engine/CharacterRun.h"
#include "engine/DspMath.h"
#include "engine/FastMath4.h"
#include "engine/OutputMix.h"
#include "engine/SaturateAndMix.h"
#include "engine/TwoBuildKernels.h"

#include <algorithm>

// What one frame of OPTO, FET or VCA hands from its gain computer to the saturation stage.
struct SaturationFrame
{
  double inL;
  double inR;
  double xL; // the input after the character's gains, as the stage takes it
  double xR;
  double gain;
  double makeup;
  double gainReductionDb;
  OutputMix mix;
};

template <bool kFma>
[[gnu::always_inline]] inline void SaturateFrame(SaturationStage (&stages)[2],
                                                 const SaturationFrame& f, bool stereo,
                                                 const SaturationVoicing& voicing, double& outL,
                                                 double& outR)
{
  SaturateAndMix<kFma>(stages, f.mix, f.inL, f.inR, stereo, f.xL, f.xR, f.gain, f.makeup,
                       f.gainReductionDb, voicing, outL, outR);
}

// The per-sample step that OPTO, FET and VCA share: the character's gain computer
// (Derived::Chain<kFma>), then the saturation stage with the character's voicing. Both builds of
// a character's per-sample code (TwoBuildKernels) inline it.
template <class Derived>
class SaturatingCharacter
{
public:
  // The per-sample code runs an AVX2 and FMA build where the processor has them (chosen in
  // Prepare); this keeps the portable build (tests compare both, benchmarks measure both).
  void UsePortableKernel() { mUseFma = false; }
  // Built where Derived::Chain is, by the character's explicit instantiation of this class.
  void ProcessSample(double inL, double inR, bool stereo, double detL, double detR,
                     bool linkDetector, bool detectorFollowsInputGain, double& outL, double& outR);

protected:
  template <class, class>
  friend struct TwoBuildKernels;

  bool mUseFma = false;

  template <bool kFma>
  [[gnu::always_inline]] void Step(double inL, double inR, bool stereo, double detL, double detR,
                                   bool linkDetector, bool detectorFollowsInputGain, double& outL,
                                   double& outR)
  {
    Derived& self = static_cast<Derived&>(*this);
    SaturationFrame frame;
    self.template Chain<kFma>(inL, inR, detL, detR, linkDetector, detectorFollowsInputGain,
                              frame);
    SaturateFrame<kFma>(self.mStages, frame, stereo, self.Voicing(), outL, outR);
  }
};

template <class Derived>
void SaturatingCharacter<Derived>::ProcessSample(double inL, double inR, bool stereo, double detL,
                                                 double detR, bool linkDetector,
                                                 bool detectorFollowsInputGain, double& outL,
                                                 double& outR)
{
  TwoBuildKernels<Derived, CharacterSampleSignature>::Run(
    mUseFma, static_cast<Derived&>(*this), inL, inR, stereo, detL, detR, linkDetector,
    detectorFollowsInputGain, outL, outR);
}

// Frames per stretch of a run (see SaturatedRun).
inline constexpr int kSaturatedRunStretch = 32;

// The first pass of a stretch in passes: each frame's inputs, its input and output gains after
// their smoothers (the states in locals, as the stores into the run's and the frames' arrays could
// alias the model's members), and its detector pair as the routing gives it, handed to
// detector(i, detL, detR, linked).
struct StretchGains
{
  double inputGain;
  double outputGain;
  double inputTarget;
  double outputTarget;
  double coeff;
};

template <bool kFromInput, class Detector>
[[gnu::always_inline]] inline void StretchInputs(const CharacterRun& run, int start, int n,
                                                 StretchGains& g, SaturationFrame* frames,
                                                 double* outputGains, Detector&& detector)
{
  using dsp::UsableSample;
  double inputGain = g.inputGain;
  double outputGain = g.outputGain;
  for (int i = 0; i < n; ++i)
  {
    const int k = start + i;
    SaturationFrame& f = frames[i];
    f.inL = UsableSample(run.inL[k]);
    f.inR = UsableSample(run.inR[k]);
    inputGain = dsp::SmoothState(inputGain, g.inputTarget, g.coeff);
    outputGain = dsp::SmoothState(outputGain, g.outputTarget, g.coeff);
    run.inputGains[k] = inputGain;
    outputGains[i] = outputGain;
    f.xL = inputGain * f.inL;
    f.xR = inputGain * f.inR;
    if constexpr (kFromInput)
      detector(i, f.xL, f.xR, run.stereo);
    else
    {
      double detL = UsableSample(run.detL[k]);
      double detR = UsableSample(run.detR[k]);
      if (run.follows)
      {
        detL *= inputGain;
        detR *= inputGain;
      }
      detector(i, detL, detR, run.linked);
    }
  }
  g.inputGain = inputGain;
  g.outputGain = outputGain;
}

// n detector levels in decibels as the characters take them, each at least 1e-12 (-240 dB), four
// frames at a time: levels has room for the last group of four, whose spare lanes are filled.
[[gnu::always_inline]] inline void StretchLevelsDb(double* levels, double* db, int n)
{
  for (int i = n; i < 4 * ((n + 3) / 4); ++i)
    levels[i] = 1.0;
  for (int i = 0; i < n; i += 4)
  {
    const dsp::Double4 l = dsp::Load4(levels + i);
    dsp::Store4(db + i, dsp::GainToDb4(l < 1e-12 ? 1e-12 : l)); // as std::max(l, 1e-12)
  }
}

// A stretch's makeup factor and switches: the settled values for every frame, or each frame's.
struct StretchSwitches
{
  bool settled;
  double makeup, mix, delta, bypass;
  const double* makeups;
  const double* mixes;
  const double* deltas;
  const double* bypasses;
};

// The last pass: every frame's gain from its reduction (four frames at a time; 1 where there is
// none) and what the stage takes. reduction has room for the last group of four.
[[gnu::always_inline]] inline void StretchHandOver(const CharacterRun& run, int start, int n,
                                                   double* reduction, const double* outputGains,
                                                   SaturationFrame* frames, const StretchSwitches& s)
{
  constexpr int kMax = kSaturatedRunStretch;
  double gains[kMax];
  for (int i = n; i < 4 * ((n + 3) / 4); ++i)
    reduction[i] = 0.0;
  for (int i = 0; i < n; i += 4)
    dsp::Store4(gains + i, dsp::DbToGain4(-dsp::Load4(reduction + i)));
  for (int i = 0; i < n; ++i)
  {
    SaturationFrame& f = frames[i];
    const double g = reduction[i] != 0.0 ? gains[i] : 1.0;
    f.gain = g;
    f.makeup = s.settled ? s.makeup : s.makeups[i];
    f.gainReductionDb = reduction[i];
    f.mix = OutputMix::Make(run.inputGains[start + i], g, s.settled ? s.mix : s.mixes[i],
                            s.settled ? s.delta : s.deltas[i], s.settled ? s.bypass : s.bypasses[i],
                            outputGains[i]);
  }
}

// The frames of a stretch, one by one through the model's Chain<kFma>(inL, inR, detL, detR, link,
// follows, SaturationFrame&): for gain computers whose every step waits on the last.
template <bool kFma, bool kFromInput, class Model>
[[gnu::always_inline]] inline void ChainFrameByFrame(Model& model, const CharacterRun& run,
                                                     int start, int n, SaturationFrame* frames)
{
  using dsp::UsableSample;
  for (int i = 0; i < n; ++i)
  {
    const int k = start + i;
    const double l = UsableSample(run.inL[k]);
    const double r = UsableSample(run.inR[k]);
    if constexpr (kFromInput)
      model.template Chain<kFma>(l, r, l, r, run.stereo, true, frames[i]);
    else
      model.template Chain<kFma>(l, r, UsableSample(run.detL[k]), UsableSample(run.detR[k]),
                                 run.linked, run.follows, frames[i]);
    run.inputGains[k] = model.mInputGain;
    run.reductions[k] = model.mGainReductionDb;
  }
}

// A run of a saturating character in stretches of frames: first the gain computer of every frame
// of the stretch, then the saturation of them all. The two halves share nothing but the frames
// handed over, so the result is the frame-by-frame one, bit for bit; apart, each half's frames
// overlap in the processor instead of waiting on the other half's long chains.
//
// Model::ChainStretch<kFma, kFromInput>(run, start, n, frames), where the model has one, runs the
// gain computer of frames start .. start + n - 1 of the run (also writing their input gains and
// reductions); otherwise they go frame by frame. Model::Voicing() is the stage's voicing.
template <class Model>
struct SaturatedRun
{
  static constexpr int kStretch = kSaturatedRunStretch;

  template <bool kFma, bool kFromInput>
  [[gnu::always_inline]] static inline void Body(Model& model, const CharacterRun& run)
  {
    SaturationFrame frames[kStretch];
    const SaturationVoicing& voicing = model.Voicing();
    for (int start = 0; start < run.frames; start += kStretch)
    {
      const int n = std::min(kStretch, run.frames - start);
      if constexpr (requires { model.template ChainStretch<kFma, kFromInput>(run, 0, 0, frames); })
        model.template ChainStretch<kFma, kFromInput>(run, start, n, frames);
      else
        ChainFrameByFrame<kFma, kFromInput>(model, run, start, n, frames);
      Saturate<kFma>(model.mStages, frames, n, run.stereo, voicing, run.outL + start,
                     run.outR + start);
    }
  }

  // The saturation of n frames: four at a time side by side in the AVX2 build (where both stages
  // run the AVX2 kernel), else frame by frame.
  template <bool kFma>
  [[gnu::always_inline]] static inline void Saturate(SaturationStage (&stages)[2],
                                                     const SaturationFrame* frames, int n,
                                                     bool stereo, const SaturationVoicing& voicing,
                                                     double* outL, double* outR)
  {
    if constexpr (kFma)
      SaturateAvx2(stages, frames, n, stereo, voicing, outL, outR);
    else
      for (int i = 0; i < n; ++i)
        SaturateFrame<false>(stages, frames[i], stereo, voicing, outL[i], outR[i]);
  }

  [[gnu::target("avx2,fma")]] static void SaturateAvx2(SaturationStage (&stages)[2],
                                                       const SaturationFrame* frames, int n,
                                                       bool stereo,
                                                       const SaturationVoicing& voicing,
                                                       double* outL, double* outR)
  {
    int i = 0;
    // Mono keeps the one-channel kernel frame by frame, whose rounding is its own.
    if (stereo && SaturationKernels::BothOnAvx2(stages[0], stages[1]))
      for (; i + SaturationKernels::kSideBySide <= n; i += SaturationKernels::kSideBySide)
      {
        double sat[2][SaturationKernels::kSideBySide];
        SaturationKernels::Avx2PairBlock(stages[0], stages[1], frames + i, voicing, sat);
        for (int k = 0; k < SaturationKernels::kSideBySide; ++k)
        {
          const SaturationFrame& f = frames[i + k];
          outL[i + k] = f.mix.Apply(f.inL, sat[0][k]);
          outR[i + k] = f.mix.Apply(f.inR, sat[1][k]);
        }
      }
    for (; i < n; ++i)
      SaturateFrame<true>(stages, frames[i], stereo, voicing, outL[i], outR[i]);
  }

  static void Portable(Model& model, const CharacterRun& run)
  {
    if (run.FromInput())
      Body<false, true>(model, run);
    else
      Body<false, false>(model, run);
  }

  [[gnu::target("avx2,fma")]] static void Fma(Model& model, const CharacterRun& run)
  {
    if (run.FromInput())
      Body<true, true>(model, run);
    else
      Body<true, false>(model, run);
  }

  static void Run(bool useFma, Model& model, const CharacterRun& run)
  {
    if (useFma)
      Fma(model, run);
    else
      Portable(model, run);
  }
};
