/*
 * A year-numbers grid cell built on the month-year cell: it fixes the cell's calendar unit to the
 * year and overrides how a date becomes its text.
 */
#pragma once

// A year of the year-numbers grid, as plain digits.

#include "OLMCalendar/OLMCalendarExport.h"
#include "OLMCalendar/Presenters/MonthNames/XQCalendarMonthYearCell.h"

class OLMCALENDAR_EXPORT XQCalendarYearNumberCell : public XQCalendarMonthYearCell {
public:
    OLM_DECLARE_CLASS(XQCalendarYearNumberCell)
    static std::shared_ptr<XQCalendarYearNumberCell> make(const gfx::Rect& frame = {}) {
        return rt::create<XQCalendarYearNumberCell>(frame);
    }

protected:
    friend struct rt::Access;
    // Reached only through make(), since rt::create gets at this protected constructor via the
    // rt::Access friend.
    XQCalendarYearNumberCell() = default;
    fnd::CalendarUnit unit() const override { return fnd::CalendarUnitYear; }
    std::string textForDate(XQCalendar& calendar, const fnd::Date& date) const override;
};
