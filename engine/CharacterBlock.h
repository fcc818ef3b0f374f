#pragma once

// A block of frames handed to one character: the buffers and the detector routing, the same for
// every frame of the block. The engine hands the characters at most kMaxFrames at a time.
struct CharacterBlock
{
  static constexpr int kMaxFrames = 128;

  const double* inL;
  const double* inR;  // in mono the left input again, or anything: it is not read
  const double* detL; // null: the main input is its own detector (linked when stereo, following
  const double* detR; // the input gain)
  double* outL;
  double* outR; // in mono a copy of the left output
  double* inputGains; // per frame: the smoothed input gain and the gain reduction after it
  double* reductions;
  int frames;
  bool stereo;
  bool linked;
  bool follows;

  bool FromInput() const { return detL == nullptr; }

  // The frames after the first `done`.
  CharacterBlock After(int done) const
  {
    CharacterBlock rest = *this;
    rest.inL += done;
    rest.inR += done;
    if (!FromInput())
    {
      rest.detL += done;
      rest.detR += done;
    }
    rest.outL += done;
    rest.outR += done;
    rest.inputGains += done;
    rest.reductions += done;
    rest.frames -= done;
    return rest;
  }
};

// One frame through a character's block call: the Parts' per-sample operation, with a separate
// detector pair or (detL and detR the inputs, link = stereo, follows) the input as its own.
template <class Character>
void ProcessFrame(Character& character, double inL, double inR, bool stereo, double detL, double detR, bool link,
                  bool follows, double& outL, double& outR)
{
  double inputGain;
  double reduction;
  character.Process({&inL, &inR, &detL, &detR, &outL, &outR, &inputGain, &reduction, 1, stereo, link, follows});
}
