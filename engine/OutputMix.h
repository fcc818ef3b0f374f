#pragma once

// The last steps of OPTO, FET and VCA for both channels at once: input gain, dry/wet mix, delta,
// output gain and bypass around the saturated sample s. Written out,
//   x = gi in,  y = delta (1 - g) x + (1 - delta) ((1 - mix) x + mix s),
//   out = y go (1 - bypass) + bypass in,
// which is in times one factor plus s times another, the same for both channels. Every term is
// non-negative (s has the sign of in), so the shorter form cancels nothing.
struct OutputMix
{
  double inputFactor;
  double saturatedFactor;

  static OutputMix Make(double inputGain, double gain, double mix, double delta, double bypass,
                        double outputGain)
  {
    const double through = outputGain * (1.0 - bypass);
    const double linear = (delta * (1.0 - gain) + (1.0 - delta) * (1.0 - mix)) * through;
    return {inputGain * linear + bypass, (1.0 - delta) * mix * through};
  }

  double Apply(double in, double saturated) const
  {
    return in * inputFactor + saturated * saturatedFactor;
  }
};
