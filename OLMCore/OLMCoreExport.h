#pragma once

// The OLMCore library is built with hidden symbols: a class or function declared in an
// installed header carries OLMCORE_EXPORT to be reachable from an application linking the
// shared library. OLMCORE_NO_EXPORT keeps a private member of such a class inside the
// library where its signature names an internal type. Static archives need neither, and
// both are harmless there.
#if defined(__GNUC__)
#define OLMCORE_EXPORT __attribute__((visibility("default")))
#define OLMCORE_NO_EXPORT __attribute__((visibility("hidden")))
#else
#define OLMCORE_EXPORT
#define OLMCORE_NO_EXPORT
#endif
