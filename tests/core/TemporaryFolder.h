/*
 * Joins the process id and a running number into a path, so test processes running side by side
 * get separate folders.
 */
#pragma once

// A fresh, empty folder for one test, removed with everything in it afterwards.

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

class TemporaryFolder
{
public:
  TemporaryFolder()
  {
    static std::atomic<int> counter{0};
    mPath = std::filesystem::temp_directory_path()
          / ("tq-core-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so an earlier run may have left this folder behind.
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
  }
  ~TemporaryFolder()
  {
    // The overload taking an error code reports failure without throwing, since an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }

private:
  std::filesystem::path mPath;
};
