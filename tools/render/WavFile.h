#pragma once

// Mono or stereo WAV files as the developer tools read and write them, one buffer of doubles a
// channel.

#include <string>
#include <vector>

struct Audio
{
  int channels = 0;
  int sampleRate = 0;
  int format = 0; // libsndfile's format word, kept so an output matches its input
  std::vector<std::vector<double>> samples; // per channel
};

// False with a message in error when the file cannot be read or has more than two channels.
bool ReadWav(const std::string& path, Audio& audio, std::string& error);
bool WriteWav(const std::string& path, const Audio& audio, std::string& error);
