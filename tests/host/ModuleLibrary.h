#pragma once

#include <filesystem>
#include <string>

namespace testhost
{

// The module's shared library, opened and closed as a host of this platform does it.
// Linux: dlopen, then ModuleEntry with the handle; ModuleExit, then dlclose.
// Windows: LoadLibrary, then InitDll; ExitDll, then FreeLibrary.

/** True where the loader itself calls InitDll once (Windows), so the module counts one use more. */
#if defined(_WIN32)
inline constexpr bool kLoaderCallsInitDll = true;
#else
inline constexpr bool kLoaderCallsInitDll = false;
#endif

/** Loads the library and calls its entry function; null with `error` set when either fails. */
void* OpenModuleLibrary(const std::string& path, std::string& error);
/** Calls the exit function and unloads the library. */
void CloseModuleLibrary(void* library);
void* ModuleLibrarySymbol(void* library, const char* name);

/** The library inside a bundle folder for this platform, named after the bundle. */
std::filesystem::path BundleLibraryPath(const std::filesystem::path& bundle, const std::filesystem::path& bundleName);

} // namespace testhost
