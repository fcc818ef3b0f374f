#pragma once

#include <cstddef>

namespace iplug
{

/** Finds the bytes of an embedded resource by name; true when found. */
using ResourceLookupFn = bool (*)(const char* name, const unsigned char** data, size_t* size);

/** Installs the lookup that IGraphics::LoadBitmap(name) uses; null removes it. */
void SetResourceLookup(ResourceLookupFn lookup);
ResourceLookupFn GetResourceLookup();

} // namespace iplug
