/*
 * Moves whole audio files between disk and memory through libsndfile. The library transfers
 * interleaved frames while Audio keeps one buffer a channel, so reading and writing both pass
 * through a temporary interleaved buffer. Failures return false with a message that starts with
 * the path, and a failed read leaves audio as it was.
 */
#include "WavFile.h"

#include <sndfile.h>

#include <algorithm>

bool ReadWav(const std::string& path, Audio& audio, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    // A failed open gives no handle, so the reason is asked for with a null one.
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.channels > 2)
  {
    sf_close(file);
    error = path + ": only mono or stereo files can be rendered";
    return false;
  }
  std::vector<double> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t read = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  audio.channels = info.channels;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  // Sized by the frames actually read, not by the header's count, so a file cut short gives
  // shorter channels.
  audio.samples.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(std::max<sf_count_t>(read, 0))));
  // In stereo, frame 3 of channel 1 comes from index 3 * 2 + 1 = 7.
  for (sf_count_t f = 0; f < read; ++f)
    for (int c = 0; c < info.channels; ++c)
      audio.samples[static_cast<size_t>(c)][static_cast<size_t>(f)] =
        interleaved[static_cast<size_t>(f) * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
  return true;
}

bool WriteWav(const std::string& path, const Audio& audio, std::string& error)
{
  SF_INFO info{};
  info.channels = audio.channels;
  info.samplerate = audio.sampleRate;
  info.format = audio.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  // Integer formats clip instead of wrapping around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // The first channel sets the length, so the others must hold at least as many samples.
  const size_t frames = audio.samples.empty() ? 0 : audio.samples[0].size();
  std::vector<double> interleaved(frames * static_cast<size_t>(audio.channels));
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < audio.channels; ++c)
      interleaved[f * static_cast<size_t>(audio.channels) + static_cast<size_t>(c)] = audio.samples[static_cast<size_t>(c)][f];
  const sf_count_t written = sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  if (written != static_cast<sf_count_t>(frames))
  {
    error = path + ": could not write every frame";
    return false;
  }
  return true;
}
