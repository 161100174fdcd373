#pragma once

// Version stamps exported by the framework, in the form the build tools of the
// original platform emit them, and the calendar-unit mask the framework exports.
#include "OLMCalendar/OLMCalendarExport.h"

extern "C" {
extern OLMCALENDAR_EXPORT const unsigned char OLMCalendarVersionString[];
extern OLMCALENDAR_EXPORT const double OLMCalendarVersionNumber;
// Year, month, day, hour, minute and second (252), as an fnd::CalendarUnit mask.
extern OLMCALENDAR_EXPORT const unsigned long dateUnits;
}
