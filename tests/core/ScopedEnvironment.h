/*
 * Records a variable's earlier state just before its first change, and replays those records when
 * the object goes out of scope.
 */
#pragma once

// Sets or clears environment variables for one test and puts the old values back afterwards.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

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
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  void Set(const std::string& name, const std::string& value)
  {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }

  void Unset(const std::string& name)
  {
    Save(name);
    unsetenv(name.c_str());
  }

private:
  void Save(const std::string& name)
  {
    // Only the first change saves: after Set("A", "1") and Set("A", "2"), saving again would bring
    // back "1".
    if (mSaved.count(name))
      return;
    const char* value = std::getenv(name.c_str());
    // An empty optional means the variable did not exist, which differs from an empty value and
    // makes the destructor unset it.
    mSaved[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }

  std::map<std::string, std::optional<std::string>> mSaved;
};
