/*
 * Turns the render tool's arguments into a RenderOptions and formats numbers for its report.
 * Parsing runs once from left to right and stops at the first problem, leaving a message in error
 * and the options set so far in place. Numbers are range-checked here, while the name and value of
 * a setting pass through as plain text for later code to judge.
 */
#include "RenderOptions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace
{
// The whole text has to be a number: "64" passes, while "64x" stops before the end and an empty
// text fails outright. Leading spaces and a plus sign are refused too.
template <typename T>
bool ParseNumber(const char* text, T& out)
{
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, out);
  return result.ec == std::errc() && result.ptr == end;
}
} // namespace

const char* RenderUsage()
{
  return "usage: render INPUT.wav [-o OUTPUT.wav] [--sidechain SC.wav] [--block N] [--rate HZ]\n"
         "              [--module PATH.so] [--set \"Name=Value\"]...\n"
         "  --set takes a parameter name and a value text, e.g. --set \"Compressor Type=FET\"\n"
         "  --rate runs the plug-in at that rate instead of the file's (no resampling)\n";
}

bool ParseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    // Takes the following argument as the value by advancing the loop's own index. It does not
    // look at a leading dash, so "--rate -5" reaches the range check instead of being read as two
    // options.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc)
      {
        error = arg + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "-o" || arg == "--output")
    {
      const char* v = next("a file name");
      if (!v)
        return false;
      options.output = v;
    }
    else if (arg == "--sidechain")
    {
      const char* v = next("a file name");
      if (!v)
        return false;
      options.sidechain = v;
    }
    else if (arg == "--module")
    {
      const char* v = next("a path");
      if (!v)
        return false;
      options.module = v;
    }
    else if (arg == "--block")
    {
      const char* v = next("a frame count");
      if (!v)
        return false;
      // The shift binds tighter than the comparison, so the upper limit is 1048576, which is
      // itself allowed.
      if (!ParseNumber(v, options.blockSize) || options.blockSize < 1 || options.blockSize > 1 << 20)
      {
        error = std::string("block size must be 1 to 1048576 frames: ") + v;
        return false;
      }
    }
    else if (arg == "--rate")
    {
      const char* v = next("a sample rate");
      if (!v)
        return false;
      // from_chars accepts "inf" and "nan" as numbers, hence the separate finiteness test.
      if (!ParseNumber(v, options.sampleRate) || !std::isfinite(options.sampleRate) || options.sampleRate <= 0.0)
      {
        error = std::string("sample rate must be a positive number: ") + v;
        return false;
      }
    }
    else if (arg == "--set")
    {
      const char* v = next("\"Name=Value\"");
      if (!v)
        return false;
      const std::string setting = v;
      // The first equals sign splits the text: "A=B=C" gives name "A" and value "B=C". An empty
      // value is allowed, an empty name is not.
      const size_t eq = setting.find('=');
      if (eq == std::string::npos || eq == 0)
      {
        error = "--set expects \"Name=Value\": " + setting;
        return false;
      }
      options.settings.emplace_back(setting.substr(0, eq), setting.substr(eq + 1));
    }
    else if (!arg.empty() && arg[0] == '-')
    {
      error = "unknown option " + arg;
      return false;
    }
    else if (options.input.empty())
    {
      options.input = arg;
    }
    else
    {
      error = "only one input file: " + arg;
      return false;
    }
  }
  if (options.input.empty())
  {
    error = "no input file";
    return false;
  }
  return true;
}

std::string FormatFixed(double value, int decimals)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc())
    return "nan";
  // to_chars writes no terminating null, so the string is built from the pointer range.
  return std::string(buffer, result.ptr);
}
