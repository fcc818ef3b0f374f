#pragma once

// The two builds of a character's per-sample code, from one body: Model::Step<kFma>, marked
// always_inline, taking the parameters of Signature. Only rounding differs between the builds:
// the FMA build fuses multiply-adds, which shortens the exp and log chains that bound the
// characters' speed. The parameters are spelled out (not forwarded) so that each build is called
// with the values in registers, as the model's own function would be.
template <class Model, class Signature>
struct TwoBuildKernels;

template <class Model, class... Params>
struct TwoBuildKernels<Model, void(Params...)>
{
  static void Portable(Model& model, Params... params)
  {
    model.template Step<false>(params...);
  }

  [[gnu::target("avx2,fma")]] static void Fma(Model& model, Params... params)
  {
    model.template Step<true>(params...);
  }

  static void Run(bool useFma, Model& model, Params... params)
  {
    if (useFma)
      Fma(model, params...);
    else
      Portable(model, params...);
  }
};

// What every character's ProcessSample takes: the input pair, whether it is stereo, the detector
// pair with its routing, and the output pair.
using CharacterSampleSignature = void(double inL, double inR, bool stereo, double detL,
                                      double detR, bool linkDetector,
                                      bool detectorFollowsInputGain, double& outL, double& outR);
