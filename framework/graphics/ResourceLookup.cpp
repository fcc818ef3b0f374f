/*
 * Keeps one process-wide lookup function, null until set, in an atomic shared between threads.
 */
#include "ResourceLookup.h"

#include <atomic>

namespace iplug
{

namespace
{
std::atomic<ResourceLookupFn> sLookup{nullptr};
}

void SetResourceLookup(ResourceLookupFn lookup)
{
  sLookup.store(lookup);
}

ResourceLookupFn GetResourceLookup()
{
  return sLookup.load();
}

} // namespace iplug
