// What the component module exports.
#pragma once

#if defined(_WIN32)
#define PLINTARY_EXPORT extern "C" __declspec(dllexport)
#else
#define PLINTARY_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The component's version, "major.minor.patch".
PLINTARY_EXPORT const char* PlintaryVersion();
