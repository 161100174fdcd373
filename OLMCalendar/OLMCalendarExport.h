#pragma once

// The calendar library is built with hidden symbols: a class or function declared in an
// installed header carries OLMCALENDAR_EXPORT to be reachable from an application linking the
// shared library. OLMCALENDAR_NO_EXPORT keeps a private member of such a class inside the
// library where its signature names an internal type. Static archives need neither, and
// both are harmless there.
#if defined(__GNUC__)
#define OLMCALENDAR_EXPORT __attribute__((visibility("default")))
#define OLMCALENDAR_NO_EXPORT __attribute__((visibility("hidden")))
#else
#define OLMCALENDAR_EXPORT
#define OLMCALENDAR_NO_EXPORT
#endif
