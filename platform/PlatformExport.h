#pragma once

// The platform library is built with hidden symbols: a class or function declared in an
// installed header carries OLMPLATFORM_EXPORT to be reachable from an application linking the
// shared library. OLMPLATFORM_NO_EXPORT keeps a private member of such a class inside the
// library where its signature names an internal type. Static archives need neither, and
// both are harmless there.
#if defined(__GNUC__)
#define OLMPLATFORM_EXPORT __attribute__((visibility("default")))
#define OLMPLATFORM_NO_EXPORT __attribute__((visibility("hidden")))
#else
#define OLMPLATFORM_EXPORT
#define OLMPLATFORM_NO_EXPORT
#endif
