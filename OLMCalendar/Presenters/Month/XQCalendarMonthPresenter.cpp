/*
 * Shows a month as a grid of day cells under a header of title and day names, and opens a list of
 * one day's events either inline, pushing lower rows down, or inside a popover. update()
 * recomputes the row count and rebuilds cells when the rows, the week length or a forced refresh
 * call for it, then binds dates to cells through updateData and marks selection through
 * updateState before layout. Layout stores a MonthGridGeometry that hit tests reuse, and moves
 * rows under the listed row down by the list's height. Animated inline opening and closing run
 * through runInlineAnimation, which sets _animating; closes asked for meanwhile queue in
 * _pendingCloses and run as one when it ends, and closeInlineListNow cuts all of this short before
 * the grid changes or the presenter leaves. The list view moves between this view and a popover's
 * content, and returnInlineListFromPopover puts it back.
 */
#include "OLMCalendar/Presenters/Month/XQCalendarMonthPresenter.h"

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarDayNameCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarMonthTitleCell.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarWeekNumberCell.h"
#include "OLMCalendar/Presenters/Month/XQCalendarInlineView.h"
#include "OLMCalendar/XQCalendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SystemColors.h"

#include <algorithm>
#include <cmath>

OLM_DEFINE_CLASS(XQCalendarMonthPresenter, XQCalendarPresenterBase)

namespace {

// The row of a closed list: below every row.
constexpr long closedRow = 10000;
// The flags of a cell's selection (selected, first, last and inside a range).
constexpr long selectionFlags = 16 | 32 | 64 | 128;

} // namespace

// --- Creation.

void XQCalendarMonthPresenter::init(const gfx::Rect& frame) {
    XQCalendarPresenterBase::init(frame);
    _style = XQCalendarMonthPresenterStyle::make();
    // The header holds the title cell and the day-names view; layoutSubviews sets all their
    // frames.
    _headerView = ui::View::make();
    addSubview(_headerView);
    _dayNamesView = ui::View::make();
    _headerView->addSubview(_dayNamesView);
    _inlineEventsView = XQCalendarInlineView::make();
    _inlineEventsView->setOwner(rt::sharedFrom(this));
    addSubview(_inlineEventsView);
    // Above the list, which opens from under a row.
    _contentView = ui::View::make();
    addSubview(_contentView);
}

XQCalendarMonthPresenter::~XQCalendarMonthPresenter() = default;

// --- Settings.

void XQCalendarMonthPresenter::setStyle(std::shared_ptr<XQCalendarMonthPresenterStyle> style) {
    // A null style is ignored and the current one kept, since layout and the text-effect queries
    // read _style without checks.
    if (style) _style = std::move(style);
}

void XQCalendarMonthPresenter::setTitleHidden(bool hidden) {
    _titleHidden = hidden;
    // Forgetting the presented month makes the next update() take its full path, so cells are
    // bound and laid out again for the new visibility.
    _presentedMonth.reset();
}

void XQCalendarMonthPresenter::setDayNamesHidden(bool hidden) {
    _dayNamesHidden = hidden;
    _presentedMonth.reset();
}

void XQCalendarMonthPresenter::setInlineEventsViewMode(XQCalendarInlineEventsViewMode mode) {
    // Closed before the new mode applies, also mid-animation.
    closeInlineListNow();
    _inlineEventsViewMode = mode;
}

void XQCalendarMonthPresenter::setInlineEventsView(std::shared_ptr<XQCalendarInlineView> view) {
    // A null view or the current one changes nothing; otherwise the open list closes at once
    // before the old view leaves, so no animation or popover still holds it.
    if (!view || view == _inlineEventsView) return;
    closeInlineListNow();
    _inlineEventsView->removeFromSuperview();
    _inlineEventsView = std::move(view);
    _inlineEventsView->setOwner(rt::sharedFrom(this));
    addSubview(_inlineEventsView);
    setNeedsLayout();
}

// --- Cell queries.

XQCalendarTextEffect XQCalendarMonthPresenter::monthNameTextEffect() const {
    return _style->monthNameTextEffect();
}

XQCalendarTextEffect XQCalendarMonthPresenter::dayNameTextEffect() const {
    return _style->dayNameTextEffect();
}

void XQCalendarMonthPresenter::dayCellTouched(XQCalendarDayCell& cell) {
    showInlineEventsForCell(cell, true);
}

void XQCalendarMonthPresenter::dayCellEventsChanged(XQCalendarDayCell& cell) {
    // Only the cell the open list shows matters here; late events of other cells change nothing.
    if (_inlineHidden || _inlineEventsView->dayCell().get() != &cell) return;
    // The listed day's events came late: the list shows them, or closes when there are none.
    if (cell.events().empty()) {
        hideInlineEvents(true);
        return;
    }
    _inlineEventsView->reloadData();
    // A list in a popover lies outside this view: the popover's content is resized for the new
    // count. Inline, a relayout recomputes its height, unless an animation runs, whose blocks lay
    // out themselves.
    if (_popover && _inlineEventsView->superview() != this) {
        _popover->setPopoverContentSize(placeListInPopover(cell.events().size()), true);
    } else if (!_animating) {
        setNeedsLayout();
    }
}

// --- Rows and dates.

long XQCalendarMonthPresenter::gridDaysInWeek() {
    XQCalendar* calendar = owner();
    // Without an owner a seven-day week is taken.
    return calendar ? calendar->gridDaysInWeek() : 7;
}

std::optional<fnd::Date> XQCalendarMonthPresenter::dateForRow(long row, long col) {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    // Cells run row by row: the offset is row times days per week plus column, counted by the
    // calendar from the displayed date, so with 7 days row 2 column 3 is offset 17.
    return calendar->dateWithOffset(row * gridDaysInWeek() + col, 0, calendar->displayedDate());
}

long XQCalendarMonthPresenter::rowCount() const {
    // With _equalWeekNumber every month gets at least six rows, so months keep one grid height;
    // otherwise at least one. A month over five rows gives 6 or 5.
    return _equalWeekNumber ? std::max(6L, _weeksInMonth) : std::max(1L, _weeksInMonth);
}

std::optional<long> XQCalendarMonthPresenter::daysFromGridStart(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    const auto first = dateForRow(0, 0);
    if (!calendar || !first) return std::nullopt;
    const auto& cal = calendar->calendar();
    // Both ends are taken at start of day, so times of day don't change the count; dates before
    // the grid give a negative number.
    return cal->components(fnd::CalendarUnitDay, cal->startOfDayForDate(*first), cal->startOfDayForDate(date))
        .day;
}

long XQCalendarMonthPresenter::computeWeeksInMonth() {
    // The rows that hold a day of the displayed month: the days before the 1st in its first
    // row, plus the month's days, in whole rows.
    XQCalendar* calendar = owner();
    if (!calendar) return 0;
    const auto& cal = calendar->calendar();
    const fnd::Date displayed = calendar->displayedDate();
    const long dayOfMonth = cal->component(fnd::CalendarUnitDay, displayed);
    // Steps back to the 1st: on day 17 the step is 1 - 17 = -16 days.
    const auto first = cal->dateByAddingUnit(fnd::CalendarUnitDay, 1 - dayOfMonth, displayed);
    const long days = cal->rangeOfUnit(fnd::CalendarUnitDay, fnd::CalendarUnitMonth, displayed).length;
    // The 1st's distance from the grid start is how many cells of the month before lead the first
    // row.
    const auto lead = first ? daysFromGridStart(*first) : std::nullopt;
    const long d = gridDaysInWeek();
    // No more rows than the longest month of the calendar fills, whatever ICU answers at the
    // edges of its range.
    const long longest = std::max(1L, cal->maximumRangeOfUnit(fnd::CalendarUnitDay).length);
    // The lead stays within one row and the days within 1 and the longest month. Example: 7-day
    // week, the 1st in column 5, 31 days: 5 + 31 = 36 cells.
    const long cells = std::clamp(lead.value_or(0), 0L, d - 1) + std::clamp(days, 1L, longest);
    // Rounds up to whole rows: (36 + 6) / 7 = 6.
    return (cells + d - 1) / d;
}

bool XQCalendarMonthPresenter::isColumnHidden(long column) {
    XQCalendar* calendar = owner();
    // A column hides only when weekends are hidden and the owner counts that column as a weekend.
    return _weekendsHidden && calendar && calendar->isWeekend(column);
}

// --- Update.

void XQCalendarMonthPresenter::update(bool force) {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    // Holds the presenter through calls that may reach the delegate, such as updateState.
    auto self = rt::sharedFrom(this);

    const long oldRows = rowCount();
    _weeksInMonth = computeWeeksInMonth();
    // Cells are rebuilt when forced, when the row count changed, or when the week length differs
    // from the one the grid was built with.
    const bool rebuild = force || rowCount() != oldRows || _gridDays != gridDaysInWeek();
    // A new calendar (another first weekday) moves the grid under an unchanged date.
    const auto gridStart = dateForRow(0, 0);
    // A gridStart compared with the presented one catches a first weekday that changed under the
    // same displayed date.
    const bool changed = rebuild || !_presentedMonth || calendar->displayedDate() != *_presentedMonth ||
                         gridStart != _presentedGridStart;
    if (changed) {
        // The list points into the grid that is about to change: it closes first, at once,
        // while its cell still shows the listed day.
        closeInlineListNow();
    }
    if (rebuild) {
        // Zeroing the presented week length makes createCells rebuild the day-name cells as well.
        _daysInWeekPresented = 0;
        removeGridCells();
    }
    if (!changed) {
        // Same month and same grid: only the cells' data is bound again.
        updateData();
        // The listed cell was bound again: its events may have changed.
        if (!_inlineHidden) _inlineEventsView->reloadData();
        return;
    }
    createCells();
    updateData();
    updateState(calendar->selectedDate());
    setNeedsLayout();
    // Recorded only after a full refresh, so the next unchanged call takes the short path.
    _presentedMonth = calendar->displayedDate();
    _presentedGridStart = gridStart;
}

void XQCalendarMonthPresenter::removeGridCells() {
    // Title and day-name cells stay; createCells decides about them itself.
    for (const auto& cell : _weekNumberCells) cell->removeFromSuperview();
    for (const auto& cell : _dayCells) cell->removeFromSuperview();
    _weekNumberCells.clear();
    _dayCells.clear();
    // Views the application put into the grid go as well.
    while (!_contentView->subviews().empty()) _contentView->subviews().back()->removeFromSuperview();
}

std::shared_ptr<XQCalendarCell> XQCalendarMonthPresenter::customCellWithType(XQCalendarCellType type) {
    XQCalendar* calendar = owner();
    // Custom cells are asked for only when createCells found a delegate; otherwise null, and the
    // caller falls back to stock cells.
    return _supportsCustomCells && calendar ? delegateCellOfKind(*calendar, type) : nullptr;
}

std::shared_ptr<XQCalendarCell> XQCalendarMonthPresenter::createCellWithType(XQCalendarCellType type) {
    if (auto cell = customCellWithType(type)) return cell;
    return stockCellWithType(type);
}

std::shared_ptr<XQCalendarCell> XQCalendarMonthPresenter::stockCellWithType(XQCalendarCellType type) {
    // The month's title has arrows.
    if (type == XQCalendarCellTypeTitle) return XQCalendarMonthTitleCell::make();
    // Every other type comes from the base's stock cells.
    return stockCellOfKind(type);
}

void XQCalendarMonthPresenter::createCells() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    const long d = gridDaysInWeek();
    auto delegate = calendar->delegate();
    // Fixed for this whole pass: whether the delegate is asked for each cell below.
    _supportsCustomCells = delegate != nullptr;

    // A title is made the first time, and again on every pass while a delegate is present.
    if (!_titleCell || _supportsCustomCells) {
        // The delegate is asked anew at every rebuild; when it has no title of its own, the
        // stock title made before stays.
        if (_titleCell) _titleCell->removeFromSuperview();
        auto title = std::dynamic_pointer_cast<XQCalendarTitleCell>(customCellWithType(XQCalendarCellTypeTitle));
        // Replaced when the delegate gave a title, when there is none, or when the current one
        // isn't the stock month title, which then replaces it.
        if (title || !_titleCell || !_titleCell->isMemberOf(XQCalendarMonthTitleCell::staticClass()))
            _titleCell = title ? title : std::dynamic_pointer_cast<XQCalendarTitleCell>(
                                             stockCellWithType(XQCalendarCellTypeTitle));
        // Inserted at the back of the header's subviews.
        if (_titleCell) _headerView->insertSubview(_titleCell, 0);
    }
    // Day-name cells are rebuilt only when the week length changed or update() reset the presented
    // count.
    if (_daysInWeekPresented != d) {
        for (const auto& cell : _dayNameCells) cell->removeFromSuperview();
        while (!_dayNamesView->subviews().empty()) _dayNamesView->subviews().front()->removeFromSuperview();
        _dayNameCells.clear();
        for (long k = 0; k < d; ++k) {
            auto cell = std::dynamic_pointer_cast<XQCalendarDayNameCell>(createCellWithType(XQCalendarCellTypeDayName));
            _dayNamesView->addSubview(cell);
            _dayNameCells.push_back(std::move(cell));
        }
        _daysInWeekPresented = d;
    }
    // The grid is built only when empty, after removeGridCells or on the first update: one
    // week-number cell per row plus rows times days day cells, so 6 rows of 7 give 42.
    if (_dayCells.empty()) {
        const long rows = rowCount();
        _weekNumberCells.reserve(static_cast<std::size_t>(rows));
        _dayCells.reserve(static_cast<std::size_t>(rows * d));
        for (long i = 0; i < rows; ++i) {
            auto number =
                std::dynamic_pointer_cast<XQCalendarWeekNumberCell>(createCellWithType(XQCalendarCellTypeWeekNumber));
            _contentView->addSubview(number);
            _weekNumberCells.push_back(std::move(number));
            for (long j = 0; j < d; ++j) {
                auto cell = std::dynamic_pointer_cast<XQCalendarDayCell>(createCellWithType(XQCalendarCellTypeDay));
                _contentView->addSubview(cell);
                _dayCells.push_back(std::move(cell));
            }
        }
        // The week length the grid was built with; updateData, layout and hit tests index cells
        // with it, not with the calendar's current value.
        _gridDays = d;
    }
}

void XQCalendarMonthPresenter::updateData() {
    XQCalendar* calendar = owner();
    if (!calendar) return;
    // Keeps the calendar alive while the cells' attach calls run.
    auto keepCalendar = rt::sharedFrom(calendar);
    const auto& cal = calendar->calendar();
    const fnd::Date displayed = calendar->displayedDate();

    if (!_titleHidden && _titleCell) {
        // A new formatter each time, with the calendar's locale when it has one and its calendar
        // system, so the month name matches the calendar shown.
        auto formatter = fnd::DateFormatter::make();
        if (calendar->locale()) formatter->setLocale(calendar->locale());
        formatter->setCalendar(cal);
        formatter->setDateFormat("MMMM");
        const long year = cal->component(fnd::CalendarUnitYear, displayed);
        _titleCell->attachWithCalendar(calendar, fnd::stringWithFormat("%@ %d", formatter->stringFromDate(displayed),
                                                                        static_cast<int>(year)));
    }
    if (!_dayNamesHidden) {
        for (std::size_t k = 0; k < _dayNameCells.size(); ++k) {
            // A hidden weekend column keeps its last binding.
            if (isColumnHidden(static_cast<long>(k))) continue;
            _dayNameCells[k]->attachWithCalendar(calendar, static_cast<long>(k));
        }
    }
    // Cells are indexed row times _gridDays plus column: with 7 days, row 1 column 0 is index 7.
    const long d = _gridDays;
    const long rows = static_cast<long>(_weekNumberCells.size());
    for (long i = 0; i < rows; ++i) {
        // A row's week number is the week of year of its first column's date.
        if (const auto first = dateForRow(i, 0))
            _weekNumberCells[static_cast<std::size_t>(i)]->attachWithCalendar(
                calendar, cal->component(fnd::CalendarUnitWeekOfYear, *first));
        for (long j = 0; j < d; ++j) {
            if (isColumnHidden(j)) continue;
            if (const auto date = dateForRow(i, j))
                _dayCells[static_cast<std::size_t>(i * d + j)]->attachWithCalendar(calendar, *date);
        }
    }
}

// --- Selection.

void XQCalendarMonthPresenter::updateState(const std::optional<fnd::Date>& date) {
    // Holds presenter and calendar strongly because the delegate calls below may release them.
    XQCalendarPresenterBase::updateState(date);
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto self = rt::sharedFrom(this);
    auto keepCalendar = rt::sharedFrom(calendar);
    const bool range = calendar->selectionMode() == XQCalendarSelectionModeRange;
    // Cells are re-read by index each step: a delegate told of a change may change the grid.
    // Cells of hidden weekend columns are marked too: they show until the next layout hides
    // them, and show again, with their marks, when the weekends do.
    for (std::size_t i = 0; i < _dayCells.size(); ++i) {
        auto cell = _dayCells[i];
        const std::optional<fnd::Date> cellDate = cell->date();
        if (!cellDate) continue;
        const long old = cell->state();
        // Only the selection bits are replaced; every other state bit is kept as it was.
        const long now = (old & ~selectionFlags) | XQCalendarDayCell::selectionStateForDate(*calendar, *cellDate);
        // In range mode the delegate hears of each cell whose selection bits went from none to
        // some, or back; 240 is 16 + 32 + 64 + 128, the same four flags.
        if (range && ((old & 240) != 0) != ((now & 240) != 0)) {
            if (auto delegate = calendar->delegate()) {
                if (now & 240)
                    delegate->calendarDidSelectDate(*calendar, *cellDate);
                else
                    delegate->calendarDidDeselectedDate(*calendar, *cellDate);
            }
            // The delegate changed the grid: the loop stops, as later indices no longer match what
            // was read.
            if (i >= _dayCells.size() || _dayCells[i] != cell) return;
            // Moved to another month meanwhile: the cell took its new date's state then.
            if (cell->date() != cellDate) continue;
        }
        cell->setState(now);
    }
}

// --- Layout.

MonthGridGeometry XQCalendarMonthPresenter::gridGeometry() {
    MonthGridGeometry::Input in;
    in.width = _contentView->bounds().size.width;
    in.height = _contentView->bounds().size.height;
    // The built grid's week length, or the calendar's before any cell exists.
    in.daysInWeek = _gridDays > 0 ? _gridDays : gridDaysInWeek();
    in.rows = static_cast<long>(_weekNumberCells.size());
    // Before any cell exists, the row count from rowCount() is used.
    if (in.rows == 0) in.rows = rowCount();
    in.columnSpacing = _style->columnSpacing();
    in.rowSpacing = _style->rowSpacing();
    in.weekNumbersHidden = _weekNumbersHidden;
    in.weekNumberWidth = _style->weekNumberCellWidth();
    in.weekendsHidden = _weekendsHidden;
    if (XQCalendar* calendar = owner()) {
        // One weekend flag per column lets the geometry drop hidden weekend columns.
        in.weekendColumns.resize(static_cast<std::size_t>(in.daysInWeek));
        for (long k = 0; k < in.daysInWeek; ++k) in.weekendColumns[static_cast<std::size_t>(k)] = calendar->isWeekend(k);
    }
    return MonthGridGeometry::make(in);
}

void XQCalendarMonthPresenter::layoutSubviews() {
    XQCalendarPresenterBase::layoutSubviews();
    XQCalendar* calendar = owner();
    // Theme styles for this class are applied to _style before its values are read below.
    if (calendar && calendar->theme()) calendar->theme()->stylesForClass(objectClass())->applyStylesToNode(_style);
    // The system background when system colors exist, else the style's color.
    setBackgroundColor(gfx::systemColorsAvailable() ? std::optional<gfx::Color>(gfx::systemColors::systemBackground())
                                                    : _style->backgroundColor());

    const gfx::Size size = bounds().size;
    const double W = size.width;
    const bool open = isInlineListOpen();
    // _inlinePreviewDelta is zero or negative: while the list is open, header and grid move up by
    // it when the list would run past the bottom.
    const double delta = open ? _inlinePreviewDelta : 0;
    const double titleHeight = _style->titleCellHeight();
    const double dayNameHeight = _style->dayNameCellHeight();

    _headerView->setFrame({0, delta, W, titleHeight + dayNameHeight});
    if (_titleCell) _titleCell->setFrame(_titleHidden ? gfx::Rect::zero() : gfx::Rect{0, 0, W, titleHeight});
    // A hidden or absent title takes no height.
    const double shownTitle = _titleCell && !_titleHidden ? titleHeight : 0;
    _dayNamesView->setFrame(_dayNamesHidden ? gfx::Rect::zero() : gfx::Rect{0, shownTitle, W, dayNameHeight});
    const double h = shownTitle + _dayNamesView->bounds().size.height;
    // The grid starts under whatever header shows and moves with the same shift.
    _contentView->setFrame({0, h + delta, W, size.height - h});

    // Kept so hit tests map points by the numbers the cells were laid out with.
    _geometry = gridGeometry();
    const MonthGridGeometry& g = *_geometry;
    _rowHeight = g.rowHeight;
    if (!_dayNamesHidden) {
        for (std::size_t k = 0; k < _dayNameCells.size(); ++k) {
            // Day names take x and width from their column in the first row; an empty frame marks
            // a hidden column.
            const gfx::Rect cell = g.dayFrame(0, static_cast<long>(k));
            _dayNameCells[k]->setFrame(cell.isEmpty() ? gfx::Rect::zero()
                                                      : gfx::Rect{cell.origin.x, 0, cell.size.width, dayNameHeight});
        }
    }
    // At least 1, so the index step is never zero.
    const long d = std::max(1L, _gridDays);
    for (std::size_t i = 0; i < _weekNumberCells.size(); ++i) {
        const long row = static_cast<long>(i);
        double y = g.rowTop(row);
        // Rows under the listed row move down by the list's height: with the list under row 2, 120
        // high, rows 3 and on move down 120.
        if (open && row > _presenterRow) y += _inlinePreviewHeight;
        _weekNumberCells[i]->setFrame(_weekNumbersHidden ? gfx::Rect::zero()
                                                         : gfx::Rect{0, y, g.weekNumberWidth, g.rowHeight});
        for (long j = 0; j < d; ++j) {
            const std::size_t index = i * static_cast<std::size_t>(d) + static_cast<std::size_t>(j);
            if (index < _dayCells.size()) _dayCells[index]->setFrame(g.dayFrame(y, j));
        }
    }

    // While open and still, the list is placed again, which also recomputes its height and shift
    // for the new bounds.
    if (!_inlineEventsView->isHidden() && isInlineListOpen() && !_animating) {
        _presenterY = calcInlineViewOffset();
        placeInlineList(_presenterY, _inlinePreviewHeight);
    }
}

gfx::Rect XQCalendarMonthPresenter::getTransitionFrame() {
    const gfx::Rect b = bounds();
    double y = 0;
    // With a sticky header the transition frame leaves out the title and day names, each counted
    // only when shown.
    if (_headerIsSticky)
        y = (_titleHidden ? 0 : _style->titleCellHeight()) + (_dayNamesHidden ? 0 : _style->dayNameCellHeight());
    return {0, y, b.size.width, b.size.height - y};
}

// --- Hit tests.

std::shared_ptr<ui::View> XQCalendarMonthPresenter::cellFromPoint(gfx::Point p) {
    const bool open = isInlineListOpen();
    const gfx::Rect list = _inlineEventsView->frame();
    // A point on the open list hits no cell.
    if (open && list.contains(p)) return nullptr;
    // Points under the list's top edge are moved up by its height below, undoing the push-down
    // that layout gave those rows.
    const bool below = open && p.y > list.origin.y;

    const gfx::Rect content = _contentView->frame();
    // Into the grid's own coordinates.
    gfx::Point q{p.x - content.origin.x, p.y - content.origin.y};
    if (!_contentView->bounds().contains(q)) return nullptr;
    if (below) q.y -= list.size.height;

    // The numbers the cells were last laid out with: a point finds the cell drawn under it.
    const auto place = (_geometry ? *_geometry : gridGeometry()).placeAt(q);
    if (!place) return nullptr;
    // Row-major index: row 1 column 3 of a 7-day grid is 10.
    const std::size_t index = static_cast<std::size_t>(place->row * std::max(1L, _gridDays) + place->column);
    return index < _dayCells.size() ? _dayCells[index] : nullptr;
}

std::optional<fnd::Date> XQCalendarMonthPresenter::dateFromPoint(gfx::Point point) {
    // cellFromPoint returns only entries of _dayCells, which are day cells.
    auto cell = std::static_pointer_cast<XQCalendarDayCell>(cellFromPoint(point));
    return cell ? cell->date() : std::nullopt;
}

std::shared_ptr<XQCalendarDayCell> XQCalendarMonthPresenter::cellForDate(const fnd::Date& date) {
    const auto n = daysFromGridStart(date);
    // The distance from the grid start is the cell's index; dates before the grid or past its last
    // cell give null.
    if (!n || *n < 0) return nullptr;
    const std::size_t index = static_cast<std::size_t>(*n);
    return index < _dayCells.size() ? _dayCells[index] : nullptr;
}

// --- Navigation.

std::optional<fnd::Date> XQCalendarMonthPresenter::nextDate() {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    return calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitMonth, 1, calendar->displayedDate());
}

std::optional<fnd::Date> XQCalendarMonthPresenter::prevDate() {
    XQCalendar* calendar = owner();
    if (!calendar) return std::nullopt;
    auto date = calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitMonth, -1, calendar->displayedDate());
    // One month back, but never before minDate: a step landing before it lands on minDate instead.
    if (date && calendar->minDate() && *date < *calendar->minDate()) date = calendar->minDate();
    return date;
}

bool XQCalendarMonthPresenter::isDateInDisplayedPeriod(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    // True when date falls in the displayed date's month, by the calendar's month units.
    return calendar && calendar->isDate(date, calendar->displayedDate(), XQCalendar::monthUnits);
}

bool XQCalendarMonthPresenter::navigateForward(bool animated) {
    // The list closes before the page moves, as its cell is about to show another date.
    hideInlineEvents(animated);
    return XQCalendarPresenterBase::navigateForward(animated);
}

bool XQCalendarMonthPresenter::navigateBack(bool animated) {
    hideInlineEvents(animated);
    return XQCalendarPresenterBase::navigateBack(animated);
}

void XQCalendarMonthPresenter::navigateToDate(const fnd::Date& date, bool animated) {
    // Dates the calendar cannot represent are ignored.
    if (!fnd::Calendar::isRepresentable(date)) return;
    hideInlineEvents(animated);
    XQCalendarPresenterBase::navigateToDate(date, animated);
}

bool XQCalendarMonthPresenter::isDateBefore(const fnd::Date& date) {
    // False until a month has been presented.
    return _presentedMonth && date < *_presentedMonth;
}

bool XQCalendarMonthPresenter::isDateInPresenterRange(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    if (!calendar) return false;
    const auto& cal = calendar->calendar();
    // Era, year and month as an array that compares in that order, so (1, 10, 3) < (1, 10, 4) and
    // a later era sorts after; a missing part counts as 0.
    const auto key = [&](const fnd::Date& d) {
        const auto c = cal->components(fnd::CalendarUnitEra | fnd::CalendarUnitYear | fnd::CalendarUnitMonth, d);
        return std::array<long, 3>{c.era.value_or(0), c.year.value_or(0), c.month.value_or(0)};
    };
    const auto k = key(date);
    if (calendar->minDate() && k < key(*calendar->minDate())) return false;
    if (calendar->maxDate() && k > key(*calendar->maxDate())) return false;
    return true;
}

void XQCalendarMonthPresenter::willMoveToSuperview(ui::View* newSuperview) {
    XQCalendarPresenterBase::willMoveToSuperview(newSuperview);
    // Leaving the tree closes the list at once, so no animation or popover outlives it.
    if (!newSuperview) closeInlineListNow();
}

void XQCalendarMonthPresenter::calendarWillGo() {
    // Holds the presenter while the base and the close below may release it.
    auto self = rt::sharedFrom(this);
    XQCalendarPresenterBase::calendarWillGo();
    // A calendar that goes takes no presenter out of its tree: the list closes here.
    closeInlineListNow();
}

void XQCalendarMonthPresenter::transitionIsCanceled(XQViewTransition& transition, bool canceled) {
    auto self = rt::sharedFrom(this);
    XQCalendarPresenterBase::transitionIsCanceled(transition, canceled);
    // After the transition ends, a list that is closed is hidden again.
    if (_inlineHidden) _inlineEventsView->setHidden(true);
}

// --- The list of a day's events.

void XQCalendarMonthPresenter::showInlineEventsForCell(XQCalendarDayCell& cell, bool animated) {
    // A day without events closes any list instead of opening an empty one.
    if (cell.events().empty()) {
        hideInlineEvents(true);
        return;
    }
    // Any other mode opens nothing.
    if (_inlineEventsViewMode == XQCalendarInlineEventsViewModeInline)
        showInlineViewForCell(cell, animated);
    else if (_inlineEventsViewMode == XQCalendarInlineEventsViewModePopover)
        showPopoverForCell(cell, animated);
}

double XQCalendarMonthPresenter::calcInlineViewOffset() {
    const long rows = std::max(1L, static_cast<long>(_weekNumberCells.size()));
    const double spacing = _style->rowSpacing();
    // Even row height: content 420 high, 6 rows, spacing 4 gives (420 - 20) / 6, about 66.7.
    const double rowH = (_contentView->bounds().size.height - static_cast<double>(rows - 1) * spacing) /
                        static_cast<double>(rows);
    auto cell = _inlineEventsView->dayCell();
    const double cellHeight = cell ? cell->frame().size.height : rowH;
    // The listed row's top plus its cell's height: the list's top sits under the cell.
    double offset = static_cast<double>(_presenterRow) * (rowH + spacing) + cellHeight;
    _inlinePreviewHeight = _inlineEventsView->heightForEventCount(cell ? cell->events().size() : 0);
    const double contentHeight = _contentView->frame().size.height;
    // Example: offset 300, list 150, content 400: overflow 50, so the list rises to 250 and a
    // delta of -50 moves header and grid up by 50.
    if (offset + _inlinePreviewHeight > contentHeight) {
        const double overflow = offset + _inlinePreviewHeight - contentHeight;
        offset -= overflow;
        _inlinePreviewDelta = -overflow;
    } else {
        _inlinePreviewDelta = 0;
    }
    const double titleHeight = _titleCell ? _titleCell->bounds().size.height : 0;
    // Header heights turn the grid offset into presenter coordinates.
    return titleHeight + _dayNamesView->bounds().size.height + offset;
}

bool XQCalendarMonthPresenter::isInlineListOpen() const {
    // A list shown in a popover lies in the popover's content.
    return !_inlineHidden && _inlineEventsView->superview() == this;
}

void XQCalendarMonthPresenter::placeInlineList(double y, double height) {
    _inlineEventsView->setFrame({0, y, bounds().size.width, height});
}

void XQCalendarMonthPresenter::reportInlineShown(const std::shared_ptr<XQCalendarDayCell>& cell) {
    // The delegate hears of a showing once per cell, until a hide report resets _shownReported.
    if (_listedCell == cell && _shownReported) return;
    _listedCell = cell;
    _shownReported = true;
    if (auto delegate = this->delegate()) delegate->monthPresenterInlineEventsViewDidShowForCell(*this, *cell);
}

void XQCalendarMonthPresenter::showInlineViewForCell(XQCalendarDayCell& tapped, bool animated) {
    // Taps during an animation are ignored.
    if (_animating) return;
    auto self = rt::sharedFrom(this);
    const bool wasHidden = _inlineHidden;
    const long oldRow = _presenterRow;
    const auto n = tapped.date() ? daysFromGridStart(*tapped.date()) : std::nullopt;
    const long d = std::max(1L, _gridDays);
    if (!n || *n < 0) return;
    // The tapped date's row: day 17 from the grid start in a 7-day week is row 2.
    const long row = *n / d;

    if (!_inlineHidden) {
        auto listed = _inlineEventsView->dayCell();
        // Tapping the listed day again, or a day without events, closes the list.
        if ((listed && listed->date() && tapped.date() && *listed->date() == *tapped.date()) ||
            tapped.events().empty()) {
            hideInlineEvents(true);
            return;
        }
        // Another row: animated, the list closes in 0.1 and reopens under the new row from that
        // close's completion; weak references make the completion do nothing when presenter or
        // cell is gone. In the same row the list is re-targeted in place.
        if (row != oldRow) {
            if (animated) {
                std::weak_ptr<XQCalendarDayCell> weakCell = rt::weakFrom(&tapped);
                std::weak_ptr<XQCalendarMonthPresenter> weakSelf = self;
                hideInlineEvents(true, 0.1, [weakSelf, weakCell] {
                    auto presenter = weakSelf.lock();
                    auto cell = weakCell.lock();
                    // Not when the close was hurried because the grid changes.
                    if (presenter && cell && !presenter->_closingNow) presenter->showInlineViewForCell(*cell, true);
                });
                return;
            }
            // Without animation the list moves there at once: the old cell's report closes.
            hideInlineEvents(false);
        }
    }

    // The list is given the grid's own cell at the date's index.
    const std::size_t index = static_cast<std::size_t>(*n);
    if (index >= _dayCells.size()) return;
    auto cell = _dayCells[index];
    if (_listedCell && _listedCell != cell && _shownReported) {
        // Re-targeted in place: the old cell's showing ends here.
        auto old = std::move(_listedCell);
        _shownReported = false;
        if (auto delegate = this->delegate()) delegate->monthPresenterInlineEventsViewDidHideForCell(*this, *old);
    }
    // Clipping keeps rows pushed past the bottom from drawing outside the presenter.
    setClipsToBounds(true);
    _inlineHidden = false;
    _presenterRow = row;
    _inlineEventsView->setDayCell(cell);
    _inlineEventsView->setHidden(false);
    // Comes after the row and cell are set, since the offset reads both.
    _presenterY = calcInlineViewOffset();
    const double width = bounds().size.width;

    if (!animated) {
        placeInlineList(_presenterY, _inlinePreviewHeight);
        // Layout moves the lower rows down for the list at once.
        layoutSubviews();
        _inlineEventsView->reloadData();
        reportInlineShown(cell);
        return;
    }

    bringSubviewToFront(_contentView.get());
    // A newly opened list starts at zero height at its final top and grows; an open one animates
    // from its current frame.
    if (wasHidden) placeInlineList(_presenterY, 0);
    const bool shifted = _inlinePreviewDelta != 0;
    // With header and grid moving up, the list starts lower by the shift, so it stays under its
    // row as everything rises.
    if (shifted) placeInlineList(_presenterY - _inlinePreviewDelta, 0);
    bringSubviewToFront(_inlineEventsView.get());
    // 0.3 with a shift, 0.4 without; the block sets the final frame and lays out so rows move with
    // the list, and the show is reported when it ends.
    runInlineAnimation(
        shifted ? 0.3 : 0.4, 0.5, 0.3,
        [this, width] {
            _inlineEventsView->setFrame({0, _presenterY, width, _inlinePreviewHeight});
            layoutSubviews();
        },
        [this, cell] { reportInlineShown(cell); });
    // Loaded at once, so the list has its rows while it grows.
    _inlineEventsView->reloadData();
}

void XQCalendarMonthPresenter::hideInlineEvents(bool animated) {
    hideInlineEvents(animated, 0.3, nullptr);
}

void XQCalendarMonthPresenter::hideInlineEvents(bool animated, double duration, std::function<void()> completion) {
    if (_animating) {
        // Done when the running animation ends, whatever the mode is by then.
        _pendingCloses.push_back({animated, std::move(completion)});
        return;
    }
    auto self = rt::sharedFrom(this);
    if (_popover && _popover->isPopoverVisible()) {
        // The list comes back when the popover's content has gone (at once without a fade).
        _popover->dismissPopoverAnimated(animated);
    }
    // What is open decides, not the mode: the mode may have changed since it opened.
    if (!isInlineListOpen()) return;

    auto listed = _listedCell;
    _inlineHidden = true;
    // With closedRow, layout moves no row down.
    _presenterRow = closedRow;
    _presenterY = 0;
    // The list shrinks at its current top.
    const double y = _inlineEventsView->frame().origin.y;
    const double width = bounds().size.width;

    // Shared by both paths: hides and unbinds the list, reports the hide only when a show was
    // reported for that cell, then runs the caller's completion.
    const auto closed = [this, listed, completion = std::move(completion)] {
        setClipsToBounds(false);
        _inlineEventsView->setHidden(true);
        _inlineEventsView->setDayCell(nullptr);
        setNeedsLayout();
        _listedCell.reset();
        const bool report = _shownReported && listed;
        _shownReported = false;
        if (report) {
            if (auto delegate = this->delegate()) delegate->monthPresenterInlineEventsViewDidHideForCell(*this, *listed);
        }
        if (completion) completion();
    };

    if (!animated) {
        // At once: zero height and no shift.
        placeInlineList(y, 0);
        _inlinePreviewDelta = 0;
        closed();
        return;
    }
    runInlineAnimation(
        duration, 0.8, 0,
        [this, y, width] {
            // The list's top moves back by the shift as header and grid return; layout in the same
            // block moves the rows back up with it.
            _inlineEventsView->setFrame({0, y - _inlinePreviewDelta, width, 0});
            _inlinePreviewDelta = 0;
            layoutSubviews();
        },
        [this, closed] {
            // The grid returns above the list, its order at rest.
            bringSubviewToFront(_contentView.get());
            closed();
        });
}

void XQCalendarMonthPresenter::runInlineAnimation(double duration, double damping, double velocity,
                                                  const std::function<void()>& animations, std::function<void()> end) {
    _animating = true;
    // One end action is kept; a new animation replaces it.
    _inlineAnimationEnd = std::move(end);
    // A completion that comes after the animation was cut short is not this one's.
    const unsigned long generation = ++_inlineAnimation;
    std::weak_ptr<XQCalendarMonthPresenter> weakSelf = rt::weakFrom(this);
    ui::View::animateWithDuration(duration, 0, damping, velocity, 0, animations, [weakSelf, generation](bool) {
        auto presenter = weakSelf.lock();
        // A completion counts only while its generation is current; closeInlineListNow raises the
        // counter to void it.
        if (presenter && presenter->_inlineAnimation == generation) presenter->endInlineAnimation();
    });
}

void XQCalendarMonthPresenter::endInlineAnimation() {
    if (!_animating) return;
    auto self = rt::sharedFrom(this);
    // Cleared before the end action runs, so that action may start an animation or a close of its
    // own; queued closes run after it.
    _animating = false;
    auto end = std::move(_inlineAnimationEnd);
    _inlineAnimationEnd = nullptr;
    if (end) end();
    finishInlineAnimation();
}

void XQCalendarMonthPresenter::finishInlineAnimation() {
    // Waits while an animation started by the end action runs; its end calls this again.
    if (_animating || _pendingCloses.empty()) return;
    auto pending = std::move(_pendingCloses);
    _pendingCloses.clear();
    // One close, with every completion asked for meanwhile run when it has closed.
    bool animated = false;
    for (const auto& close : pending) animated = animated || close.animated;
    // Animated when any queued close asked for it, never while closing at once: one animated and
    // one not give an animated close.
    hideInlineEvents(animated && !_closingNow, 0.3, [pending] {
        for (const auto& close : pending)
            if (close.completion) close.completion();
    });
}

namespace {

void removeAnimations(ui::Layer& layer) {
    layer.removeAllAnimations();
    // Recurses through the whole layer tree, as animations may sit on any sublayer.
    for (const auto& sublayer : layer.sublayers()) removeAnimations(*sublayer);
}

} // namespace

void XQCalendarMonthPresenter::closeInlineListNow() {
    auto self = rt::sharedFrom(this);
    // A nested call puts the outer flag back instead of clearing it early.
    const bool outer = std::exchange(_closingNow, true);
    // An opening cut short has opened (its report comes now), a closing has closed; closes
    // asked for meanwhile are done at once. A delegate told may open the list again: it is
    // closed again, a few times at most.
    for (int round = 0; round < 4 && (_animating || !_inlineHidden); ++round) {
        if (_animating) {
            // Voids the running completion, so it can't end a later animation.
            ++_inlineAnimation;
            // The poses stand at their ends already; only what shows moves there.
            for (const auto& view : {_headerView, _contentView, std::shared_ptr<ui::View>(_inlineEventsView)})
                removeAnimations(*view->layer());
            // Runs the end action now, so a cut opening reports its showing and a cut closing
            // finishes.
            endInlineAnimation();
        }
        hideInlineEvents(false);
        // A popover that still fades gives its list back now.
        returnInlineListFromPopover();
    }
    _closingNow = outer;
}

namespace {

// The popover's content: the list, handed back to the presenter when it has disappeared.
class InlinePopoverContent : public ui::ViewController {
public:
    OLM_DECLARE_CLASS(InlinePopoverContent)
    static std::shared_ptr<InlinePopoverContent> make(std::function<void()> disappeared) {
        return rt::create<InlinePopoverContent>(std::move(disappeared));
    }
    void viewDidDisappear(bool animated) override {
        ui::ViewController::viewDidDisappear(animated);
        // Called on each disappearance, with or without animation.
        if (_disappeared) _disappeared();
    }

protected:
    friend struct rt::Access;
    InlinePopoverContent() = default;
    // Creation goes through make: the constructor does nothing and init stores the callback.
    void init(std::function<void()> disappeared) {
        ui::ViewController::init();
        _disappeared = std::move(disappeared);
    }

private:
    std::function<void()> _disappeared;
};

} // namespace

OLM_DEFINE_CLASS(InlinePopoverContent, ui::ViewController)

void XQCalendarMonthPresenter::showPopoverForCell(XQCalendarDayCell& cell, bool animated) {
    if (_popover && _popover->isPopoverVisible()) _popover->dismissPopoverAnimated(false);
    auto self = rt::sharedFrom(this);
    std::weak_ptr<XQCalendarMonthPresenter> weakSelf = self;
    std::weak_ptr<XQCalendarInlineView> weakList = _inlineEventsView;
    // Weak references keep the popover's content from holding presenter or list alive.
    auto content = InlinePopoverContent::make([weakSelf, weakList] {
        // Only while the list is still this popover's: a newer popover may hold it already.
        auto presenter = weakSelf.lock();
        auto list = weakList.lock();
        if (presenter && list && list == presenter->_inlineEventsView && list->superview() != presenter.get())
            presenter->returnInlineListFromPopover();
    });
    _popover = ui::PopoverController::make(content);
    // The presenter is the delegate, so a dismissal reaches popoverControllerDidDismissPopover.
    _popover->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(self));

    // The list moves into the popover's content; isInlineListOpen is false from here, as its
    // superview is no longer the presenter.
    _inlineEventsView->removeFromSuperview();
    content->view()->addSubview(_inlineEventsView);
    _inlineHidden = false;
    _inlineEventsView->setDayCell(rt::sharedFrom(&cell));
    _inlineEventsView->setHidden(false);
    // Sized before presenting, from the event count.
    const gfx::Size size = placeListInPopover(cell.events().size());
    _inlineEventsView->reloadData();

    _popover->setPopoverContentSize(size);
    _popover->setBackgroundColor(_style->popoverColor());
    // Anchored at the cell's frame in the grid's coordinates, arrow pointing up.
    _popover->presentPopoverFromRect(cell.frame(), _contentView.get(), ui::PopoverArrowDirectionUp, animated);
    // Nowhere to show it (the presenter is not in a window): nothing is open.
    if (!_popover->isPopoverVisible()) returnInlineListFromPopover();
}

gfx::Size XQCalendarMonthPresenter::placeListInPopover(std::size_t eventCount) {
    // Width from the list's popover preference, height from the event count; the list fills the
    // content from its origin.
    const gfx::Size size{_inlineEventsView->desiredWidthInPopoverMode(),
                         _inlineEventsView->heightForEventCount(eventCount)};
    _inlineEventsView->setFrame({gfx::Point{0, 0}, size});
    return size;
}

void XQCalendarMonthPresenter::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // Only the current popover's dismissal counts.
    if (_popover.get() != &popover) return;
    // Closing the list asked for nothing of the popover: drop it once this call is done.
    auto keep = std::move(_popover);
    returnInlineListFromPopover();
}

void XQCalendarMonthPresenter::returnInlineListFromPopover() {
    // Already in the presenter: nothing to do, so repeated calls change nothing.
    if (_inlineEventsView->superview() == this) return;
    _inlineEventsView->removeFromSuperview();
    // Under the grid, which the inline list opens from.
    insertSubviewBelow(_inlineEventsView, _contentView.get());
    // Every piece of list state goes back to closed, without any report to the delegate.
    _inlineEventsView->setHidden(true);
    _inlineEventsView->setFrame({0, 0, bounds().size.width, 0});
    _inlineEventsView->setDayCell(nullptr);
    _inlineHidden = true;
    _presenterRow = closedRow;
    _presenterY = 0;
    _inlinePreviewDelta = 0;
    setNeedsLayout();
}
