#pragma once

#include <filesystem>

namespace iplug
{
// The user's folder for local application data, or an empty path when the system names none.
// Windows: "LOCALAPPDATA", read as UTF-16. Linux: "LOCALAPPDATA" when it is an absolute
// path (lets tests and Wine-style setups redirect it), else "XDG_DATA_HOME" when absolute, else
// "$HOME/.local/share".
std::filesystem::path GetLocalDataFolder();
} // namespace iplug
