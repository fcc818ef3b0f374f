#pragma once

namespace iplug
{
/** Windows: the instance handle of the DLL (or program) this code was linked into, without adding
 *  a reference to it; the module's window class and its handle for the host belong to it. */
void* CurrentModuleInstance();
} // namespace iplug
