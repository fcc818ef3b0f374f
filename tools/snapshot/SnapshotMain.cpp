// snapshot: opens the editor with no window, drives it like a host and a user would, draws one
// frame and writes it as a PNG.
//
//   snapshot [--view edu|compact] [--expert on|off] [--scale S] [--language en|fr|auto]
//            [--character clean|opto|fet|vca] [--set "Name=Value"]... [--input F.wav]...
//            [--tone HZ:DBFS:SECONDS]... [--events "SCRIPT"] [--wait MS] [--gestures] [--out FILE.png]
//
// In this order: the plug-in is set up for processing, the parameters are set by name (as
// tools/render takes them), the audio goes through the plug-in (files and tones in the order given),
// the editor opens as a host opens it, the events run (each followed by a frame, as a host redraws),
// the editor's clock moves on by the wait, and the last frame is written. --gestures prints every
// begin, perform and end that the host would have received. The language is set for this run
// only: the run's local data folder is a temporary one, so even a language chosen by an event
// never reaches the user's preference file.

#include "EditorHarness.h"
#include "EditorScript.h"
#include "WavFile.h"

#include "../core/ScopedEnvironment.h"
#include "../core/TemporaryFolder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace
{
struct AudioSource
{
  std::string file; // empty: a tone
  double hz = 0.0;
  double dbfs = 0.0;
  double seconds = 0.0;
};

struct Options
{
  tqtest::EditorOptions editor;
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<AudioSource> audio;
  std::vector<EditorEvent> events;
  double waitMs = 0.0;
  bool gestures = false;
  std::string out = "snapshot.png";
};

void PrintUsage()
{
  std::fprintf(stderr,
               "usage: snapshot [--view edu|compact] [--expert on|off] [--scale 0.5..1.5]\n"
               "                [--language en|fr|auto] [--character clean|opto|fet|vca]\n"
               "                [--set \"Name=Value\"]... [--input F.wav]... [--tone HZ:DBFS:SECONDS]...\n"
               "                [--events \"move X,Y; click X,Y; dblclick X,Y; drag X,Y,DX,DY[,shift];\n"
               "                           wheel X,Y,D[,shift]; key VK[:TEXT]\"] [--wait MS] [--gestures]\n"
               "                [--out FILE.png]\n"
               "  coordinates are editor units of the view (before the scale)\n");
}

// Locale-independent: hosts and shells may run with a comma as decimal separator.
template <typename T>
bool ParseNumber(const std::string& text, T& out)
{
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(static_cast<double>(out));
}

bool ParseTone(const std::string& text, AudioSource& tone)
{
  const size_t a = text.find(':');
  const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos)
    return false;
  return ParseNumber(text.substr(0, a), tone.hz) && ParseNumber(text.substr(a + 1, b - a - 1), tone.dbfs)
      && ParseNumber(text.substr(b + 1), tone.seconds) && tone.hz > 0.0 && tone.seconds >= 0.0
      && tone.seconds <= 600.0;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string key = argv[i];
    if (key == "--help" || key == "-h")
      return false;
    if (key == "--gestures")
    {
      o.gestures = true;
      continue;
    }
    if (i + 1 >= argc)
    {
      error = key + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    bool ok = true;
    if (key == "--view" && (value == "edu" || value == "compact"))
      o.editor.mEduView = value == "edu";
    else if (key == "--expert" && (value == "on" || value == "off"))
      o.editor.mExpertPanelOpen = value == "on";
    else if (key == "--scale")
      ok = ParseNumber(value, o.editor.mScale) && o.editor.mScale >= 0.5f && o.editor.mScale <= 1.5f;
    else if (key == "--language" && (value == "en" || value == "fr" || value == "auto"))
      o.editor.mLanguage = value == "en" ? kLanguageEnglish : value == "fr" ? kLanguageFrench : kLanguageAuto;
    else if (key == "--character")
    {
      const char* names[] = {"clean", "opto", "fet", "vca"};
      ok = false;
      for (int c = 0; c < 4; ++c)
        if (value == names[c])
        {
          o.editor.mCharacter = c;
          ok = true;
        }
    }
    else if (key == "--set")
    {
      const size_t eq = value.find('=');
      ok = eq != std::string::npos && eq > 0;
      if (ok)
        o.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    }
    else if (key == "--input" && !value.empty())
      o.audio.push_back({value});
    else if (key == "--tone")
    {
      AudioSource tone;
      ok = ParseTone(value, tone);
      if (ok)
        o.audio.push_back(tone);
    }
    else if (key == "--events")
    {
      if (!ParseEditorScript(value, o.events, error))
        return false;
    }
    else if (key == "--wait")
      ok = ParseNumber(value, o.waitMs) && o.waitMs >= 0.0;
    else if (key == "--out" && !value.empty())
      o.out = value;
    else
      ok = false;
    if (!ok)
    {
      error = "cannot use " + key + " " + value;
      return false;
    }
  }
  return true;
}

void RunEvent(tqtest::EditorHarness& editor, const EditorEvent& e)
{
  using EKind = EditorEvent::EKind;
  switch (e.kind)
  {
    case EKind::kMove: editor.Move(e.x, e.y); break;
    case EKind::kClick: editor.Click(e.x, e.y); break;
    case EKind::kDoubleClick: editor.DoubleClick(e.x, e.y); break;
    case EKind::kDrag: editor.Drag(e.x, e.y, e.dX, e.dY, e.shift); break;
    case EKind::kWheel: editor.Wheel(e.x, e.y, e.notches, e.shift); break;
    case EKind::kKey: editor.Key(e.virtualKey, e.text.c_str()); break;
  }
}

bool FeedAudio(tqtest::EditorHarness& editor, const AudioSource& source, std::string& error)
{
  if (source.file.empty())
  {
    editor.ProcessAudio(tqtest::EditorHarness::Tone(source.hz, source.dbfs, source.seconds, editor.SampleRate()));
    return true;
  }
  Audio audio;
  if (!ReadWav(source.file, audio, error))
    return false;
  if (audio.sampleRate <= 0)
  {
    error = source.file + ": no sample rate";
    return false;
  }
  editor.PrepareAudio(static_cast<double>(audio.sampleRate));
  editor.ProcessAudio(audio.samples);
  return true;
}

int Run(const Options& o)
{
  tqtest::EditorHarness editor(o.editor);
  std::string error;
  // Values and audio reach the plug-in before the opening, as in a session that is already playing.
  editor.Close();
  for (const auto& [name, value] : o.settings)
  {
    if (!editor.SetParamByName(name, value, error))
    {
      std::fprintf(stderr, "snapshot: %s\n", error.c_str());
      return 2;
    }
  }
  for (const AudioSource& source : o.audio)
  {
    if (!FeedAudio(editor, source, error))
    {
      std::fprintf(stderr, "snapshot: %s\n", error.c_str());
      return 1;
    }
  }
  editor.Open();
  editor.DrawFrame();
  for (const EditorEvent& event : o.events)
  {
    RunEvent(editor, event);
    editor.DrawFrame();
  }
  if (o.waitMs > 0.0)
  {
    editor.Clock().AdvanceMs(o.waitMs);
    editor.DrawFrame();
  }

  if (!editor.WritePng(o.out))
  {
    std::fprintf(stderr, "snapshot: cannot write %s\n", o.out.c_str());
    return 1;
  }
  std::printf("%s %d x %d\n", o.out.c_str(), editor.Graphics().WindowWidth(), editor.Graphics().WindowHeight());
  if (o.gestures)
  {
    const auto lines = tqtest::GestureLines(editor.Handler());
    const auto& edits = editor.Handler().Events();
    for (size_t i = 0; i < lines.size(); ++i)
    {
      const bool restart = edits[i].kind == testhost::FakeComponentHandler::kRestart;
      const iplug::IParam* param = restart ? nullptr : editor.Plug().GetParam(static_cast<int>(edits[i].id));
      if (param)
        std::printf("%s (%s)\n", lines[i].c_str(), param->GetName());
      else
        std::printf("%s\n", lines[i].c_str());
    }
  }
  return 0;
}
} // namespace

int main(int argc, char** argv)
{
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
  {
    if (!error.empty())
      std::fprintf(stderr, "snapshot: %s\n", error.c_str());
    PrintUsage();
    return 2;
  }
  try
  {
    TemporaryFolder dataFolder;
    ScopedEnvironment environment;
    environment.Set("LOCALAPPDATA", dataFolder.Path().string());
    return Run(options);
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "snapshot: %s\n", e.what());
    return 1;
  }
}
