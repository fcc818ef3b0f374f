#pragma once

namespace iplug
{

/** The handle the host loaded the module with (its dlopen handle on Linux, the DLL's instance
 *  handle on Windows), null before entry. */
void* GetModuleHandle();
void SetModuleHandle(void* handle);

} // namespace iplug
