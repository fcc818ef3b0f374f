#pragma once

/** Marks a function as one of the module's exports; everything else stays hidden. */
#if defined(_WIN32)
#define TQ_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define TQ_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
