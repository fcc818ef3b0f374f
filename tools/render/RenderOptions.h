#pragma once

#include <string>
#include <utility>
#include <vector>

// Command line of the render tool, parsed without the process locale.
struct RenderOptions
{
  std::string input;
  std::string output;    // empty: no output file
  std::string sidechain; // empty: no side-chain input
  std::string module;    // empty: the bundle of this build tree
  int blockSize = 512;
  double sampleRate = 0.0; // 0: the input file's rate
  std::vector<std::pair<std::string, std::string>> settings; // parameter name, value text
};

// Fills options from argv; false with a message in error when the command line is unusable.
bool ParseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error);

const char* RenderUsage();

// Locale-independent number text with a fixed number of decimals.
std::string FormatFixed(double value, int decimals);
