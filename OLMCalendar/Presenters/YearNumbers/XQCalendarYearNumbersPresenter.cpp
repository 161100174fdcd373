/*
 * Shows a page of consecutive years as a grid of year cells and pages through them. update
 * rebuilds the cells only when the column or row count differs from the last built one, then
 * always rebinds every cell through updateData, which also records presentedDate. layoutSubviews
 * places cells in the grid's frames and dateFromPoint maps a point back through the same grid.
 * nextDate and prevDate find the date one page away by walking year by year.
 */
#include "OLMCalendar/Presenters/YearNumbers/XQCalendarYearNumbersPresenter.h"

#include "OLMCalendar/Presenters/PresenterHelpers.h"
#include "OLMCalendar/XQCalendar.h"

OLM_DEFINE_CLASS(XQCalendarYearNumbersPresenter, XQCalendarPresenterBase)

MonthYearGrid XQCalendarYearNumbersPresenter::grid() const {
    return MonthYearGrid::make(bounds().size, _columns, _rows, 1, true);
}

void XQCalendarYearNumbersPresenter::update(bool force) {
    (void)force;
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto self = rt::sharedFrom(this);
    // The presented counts start at 0, so the first update always builds the cells, for example 16
    // for the default 4 x 4.
    if (_columns != _presentedColumns || _rows != _presentedRows) {
        for (const auto& cell : _cells) cell->removeFromSuperview();
        _cells.clear();
        createCells();
        _presentedColumns = _columns;
        _presentedRows = _rows;
        // New cells have no frames until the next layout pass.
        setNeedsLayout();
    }
    updateData();
}

void XQCalendarYearNumbersPresenter::createCells() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    const long count = pageYears();
    _cells.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        // A delegate-supplied cell of the year-number kind is preferred; the stock cell is the
        // fallback.
        auto cell = presenters::delegateCell<XQCalendarYearNumberCell>(*calendar, XQCalendarCellTypeYearNumber);
        if (!cell) cell = XQCalendarYearNumberCell::make();
        addSubview(cell);
        _cells.push_back(std::move(cell));
    }
}

void XQCalendarYearNumbersPresenter::updateData() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto keepCalendar = rt::sharedFrom(calendar);
    const fnd::Calendar& cal = *calendar->calendar();
    _presentedDate = calendar->displayedDate();
    // Year after year, an era's first year included (adding i years to the first would pass
    // over Heisei 1 after Showa 64).
    auto year = presenters::startOf(cal, fnd::CalendarUnitYear, *_presentedDate);
    // If a year start cannot be found, the loop stops and the remaining cells keep their earlier
    // binding; the year after the last cell is never computed.
    for (std::size_t i = 0; i < _cells.size() && year; ++i) {
        const auto cell = _cells[i];
        cell->attachWithCalendar(calendar, *year);
        if (i + 1 < _cells.size()) year = presenters::adjacentYearStart(cal, *year, true);
    }
}

void XQCalendarYearNumbersPresenter::updateState(const std::optional<fnd::Date>& date) {
    XQCalendarPresenterBase::updateState(date);
    update(false);
}

void XQCalendarYearNumbersPresenter::layoutSubviews() {
    XQCalendarPresenterBase::layoutSubviews();
    grid().forEachFrame([this](long index, const gfx::Rect& frame) {
        // setColumns and setRows change grid() at once but the cells only at the next update, so
        // the grid can hold more frames than there are cells.
        if (index >= static_cast<long>(_cells.size())) return;
        _cells[static_cast<std::size_t>(index)]->setFrame(frame);
        _cells[static_cast<std::size_t>(index)]->setNeedsDisplay();
    });
}

std::optional<fnd::Date> XQCalendarYearNumbersPresenter::pageStep(long direction) {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    const bool open = direction > 0 ? presenters::nextYearStart(*calendar).has_value()
                                    : presenters::previousYearStart(*calendar).has_value();
    // No page step when the adjacent year lies outside the calendar's bounds.
    if (!open) return std::nullopt;
    // The page next to this one, counted year by year as the page lists them; the displayed
    // date keeps its month and day when a page's worth of years added lands in that year (it
    // does unless an era begins within), else it is the year's first day.
    const fnd::Calendar& cal = *calendar->calendar();
    const fnd::Date displayed = calendar->displayedDate();
    std::optional<fnd::Date> year = displayed;
    for (long i = 0; i < pageYears() && year; ++i) year = presenters::adjacentYearStart(cal, *year, direction > 0);
    const auto added = cal.dateByAddingUnit(fnd::CalendarUnitYear, direction * pageYears(), displayed);
    if (!year || !added) return added;
    // For example, with 16 years per page, 15 Mar 2020 adds to 15 Mar 2036 and the walk reaches 1
    // Jan 2036: same year, so the month and day are kept. If the walk fails, the plain addition is
    // returned, which may itself be nil.
    return cal.isDateEqualToDate(*added, *year, fnd::CalendarUnitYear) ? added : year;
}

std::optional<fnd::Date> XQCalendarYearNumbersPresenter::nextDate() {
    return pageStep(1);
}

std::optional<fnd::Date> XQCalendarYearNumbersPresenter::prevDate() {
    return pageStep(-1);
}

bool XQCalendarYearNumbersPresenter::isDateBefore(const fnd::Date& date) {
    // False until the first update has recorded a presented date.
    return _presentedDate && date < *_presentedDate;
}

bool XQCalendarYearNumbersPresenter::isDateSelectable(const std::optional<fnd::Date>& date) {
    XQCalendar* calendar = owner();
    return date && calendar && presenters::isWithinBounds(*calendar, fnd::CalendarUnitYear, *date);
}

std::optional<fnd::Date> XQCalendarYearNumbersPresenter::dateFromPoint(gfx::Point point) {
    const auto index = grid().indexAt(point);
    // A point outside the grid, or on a frame with no cell yet, gives nil.
    if (!index || *index >= static_cast<long>(_cells.size())) return std::nullopt;
    return _cells[static_cast<std::size_t>(*index)]->date();
}
