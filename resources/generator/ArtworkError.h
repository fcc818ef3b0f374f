#pragma once

#include <stdexcept>
#include <string>

namespace talvern::artwork {

/// Raised when an image cannot be drawn as designed (a text that does not fit its box, a font
/// that cannot be loaded). The generator reports it and fails the build instead of shipping a
/// clipped or silently shrunk picture.
class ArtworkError : public std::runtime_error
{
public:
  explicit ArtworkError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace talvern::artwork
