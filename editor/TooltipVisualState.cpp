/*
 * Supplies the monotonic time for timed labels, so changes to the system clock cannot stretch
 * them.
 */
#include "TooltipVisualState.h"

#include <chrono>

namespace talvern::tooltip_visual
{

double SteadyNowSeconds()
{
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
    std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<double>(ns.count()) / 1e9;
}

} // namespace talvern::tooltip_visual
