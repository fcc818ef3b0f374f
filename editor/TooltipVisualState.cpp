/*
 * Supplies the editor's time in seconds, from an installed function if there is one, else from the
 * steady clock.
 */
#include "TooltipVisualState.h"

#include <chrono>
#include <utility>

namespace talvern::tooltip_visual
{

namespace
{
std::function<double()>& InstalledClock()
{
  // Built on first use, so it is ready however early a caller asks.
  static std::function<double()> clock;
  return clock;
}
} // namespace

double SteadyNowSeconds()
{
  if (const auto& clock = InstalledClock())
    return clock();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
    std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<double>(ns.count()) / 1e9;
}

void SetEditorClock(std::function<double()> clock) { InstalledClock() = std::move(clock); }

} // namespace talvern::tooltip_visual
