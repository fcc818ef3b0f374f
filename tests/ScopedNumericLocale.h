#pragma once

// Switches LC_NUMERIC for one scope and puts the previous locale back however the scope ends.
// Hosts often run with a French LC_NUMERIC (a decimal comma); setup.sh generates fr_FR.UTF-8.

#include <clocale>
#include <string>

inline constexpr const char* kFrenchLocale = "fr_FR.UTF-8";

class ScopedNumericLocale
{
public:
  explicit ScopedNumericLocale(const char* name) : mPrevious(std::setlocale(LC_NUMERIC, nullptr))
  {
    mActive = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~ScopedNumericLocale() { std::setlocale(LC_NUMERIC, mPrevious.c_str()); }
  ScopedNumericLocale(const ScopedNumericLocale&) = delete;
  ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

  bool Active() const { return mActive; }

private:
  std::string mPrevious;
  bool mActive = false;
};
