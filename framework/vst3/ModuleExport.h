#pragma once

/** Marks a function as one of the module's exports; everything else stays hidden. */
#define TQ_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
