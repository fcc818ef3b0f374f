#pragma once

// Sets or clears environment variables for one test and puts the old values back afterwards.
// Names and values are UTF-8; on Windows they are set as UTF-16, so the wide and the narrow
// environment both see them.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

class ScopedEnvironment
{
public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  ~ScopedEnvironment()
  {
    for (const auto& [name, value] : mSaved)
    {
      if (value)
        Put(name, *value);
      else
        Remove(name);
    }
  }

  void Set(const std::string& name, const std::string& value)
  {
    Save(name);
    Put(name, value);
  }

  void Unset(const std::string& name)
  {
    Save(name);
    Remove(name);
  }

private:
#if defined(_WIN32)
  static std::wstring Wide(const std::string& text)
  {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
  }
  static std::string Narrow(const wchar_t* text)
  {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    return narrow;
  }
  // An empty value removes the variable on Windows; tests that need one set and empty cannot have it.
  static void Put(const std::string& name, const std::string& value) { _wputenv_s(Wide(name).c_str(), Wide(value).c_str()); }
  static void Remove(const std::string& name) { _wputenv_s(Wide(name).c_str(), L""); }
  static std::optional<std::string> Get(const std::string& name)
  {
    const wchar_t* value = _wgetenv(Wide(name).c_str());
    return value ? std::optional<std::string>(Narrow(value)) : std::nullopt;
  }
#else
  static void Put(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }
  static void Remove(const std::string& name) { unsetenv(name.c_str()); }
  static std::optional<std::string> Get(const std::string& name)
  {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
#endif

  void Save(const std::string& name)
  {
    if (mSaved.count(name))
      return;
    mSaved[name] = Get(name);
  }

  std::map<std::string, std::optional<std::string>> mSaved;
};
