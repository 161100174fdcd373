/*
 * Shows the calendar as a vertically scrolling collection with one section per month, from January
 * of minDate's year through maxDate's month. Each section is a month-title header, a row of
 * weekday names and six week rows of day cells. Positions are computed, not asked of the layout:
 * every section has the same fixed height, so a month's offset is its section number times that
 * height, and a point's month is the reverse. The displayed date sets the scroll offset on update,
 * layout and navigation. A finished drag or flick reports the move through the shared presenter
 * helpers, and a tap acts only on visible day cells.
 */
#include "OLMCalendar/Presenters/Flow/XQCalendarFlowPresenter.h"

#include "OLMCalendar/Presenters/Flow/XQCalendarFlowCells.h"
#include "OLMCalendar/Presenters/Month/Cells/XQCalendarCellFormatters.h"
#include "OLMCalendar/Presenters/PresenterHelpers.h"
#include "OLMCalendar/XQCalendar.h"
#include "platform/graphics/SystemColors.h"

#include <algorithm>
#include <cmath>

OLM_DEFINE_CLASS(XQCalendarFlowPresenter, XQCalendarPresenter)

namespace {

// Neighbouring items and rows overlap by half a point, so that their borders coincide.
constexpr double itemSpacing = -0.5;
// A section is a header and seven rows (weekday names and six weeks); a screen is nine rows.
constexpr long rowsPerSection = 7;
constexpr double rowsPerScreen = 9;

} // namespace

// Headers get only a height (headerHeight). Data source and delegate are this presenter, so every
// cell, header and item size comes from the callbacks below.
void XQCalendarFlowPresenter::init(const gfx::Rect& frame) {
    XQCalendarPresenter::init(frame);
    _layout = ui::CollectionViewFlowLayout::make();
    _layout->setHeaderReferenceSize({0, headerHeight});
    _layout->setMinimumInteritemSpacing(itemSpacing);
    _layout->setMinimumLineSpacing(itemSpacing);
    _content = ui::CollectionView::make(bounds(), _layout);
    _content->registerClass(&ui::CollectionReusableView::reusableClass<XQCalendarFlowDayCell>(), dayCellIdentifier);
    _content->registerClass(&ui::CollectionReusableView::reusableClass<XQCalendarFlowDayNameCell>(),
                            dayNameCellIdentifier);
    _content->registerClassForSupplementaryView(&ui::CollectionReusableView::reusableClass<XQCalendarFlowMonthTitleView>(),
                                                ui::CollectionElementKindSectionHeader, headerIdentifier);
    const auto self = rt::sharedFrom(this);
    _content->setDataSource(self);
    _content->setDelegate(self);
    _content->setAllowsMultipleSelection(false);
    _content->setBackgroundColor(gfx::colors::clear());
    addSubview(_content);
}

// nullptr whenever the presenter is not a direct subview of an XQCalendar. The methods below then
// fall back: seven columns, no sections and no navigation.
XQCalendar* XQCalendarFlowPresenter::owner() const {
    return dynamic_cast<XQCalendar*>(superview());
}

// Columns per row, taken from the calendar; seven without one.
long XQCalendarFlowPresenter::daysInWeek() const {
    XQCalendar* calendar = owner();
    return calendar ? calendar->gridDaysInWeek() : 7;
}

// Nine rows fill a screen, rounded down to whole points: a 600-point height gives 66-point rows.
double XQCalendarFlowPresenter::rowHeight() const {
    return std::floor(bounds().size.height / rowsPerScreen);
}

// --- Sections.

std::optional<fnd::Date> XQCalendarFlowPresenter::minDate() const {
    // Sections start at January of minDate's year, not at minDate's month, so a section number is
    // a count of months from that January. Without a minDate there are no sections.
    XQCalendar* calendar = owner();
    if (!calendar || !calendar->minDate()) return std::nullopt;
    return presenters::startOf(*calendar->calendar(), fnd::CalendarUnitYear, *calendar->minDate());
}

// Counts whole months from the first section's month to the date's month. With minDate in March
// 2020 the first section is January 2020, and a date in August 2021 is section 19.
std::optional<long> XQCalendarFlowPresenter::sectionOfDate(const fnd::Date& date) const {
    XQCalendar* calendar = owner();
    const auto first = minDate();
    if (!calendar || !first) return std::nullopt;
    const fnd::Calendar& cal = *calendar->calendar();
    const auto month = presenters::startOf(cal, fnd::CalendarUnitMonth, date);
    if (!month) return std::nullopt;
    return cal.components(fnd::CalendarUnitMonth, *first, *month).month;
}

// The last section is maxDate's month. With no maxDate, or one whose section is negative, the
// collection is empty.
long XQCalendarFlowPresenter::sectionCount() const {
    XQCalendar* calendar = owner();
    const auto last = calendar && calendar->maxDate() ? sectionOfDate(*calendar->maxDate()) : std::nullopt;
    return last && *last >= 0 ? *last + 1 : 0;
}

// Section n is the month n months after January of minDate's year.
std::optional<fnd::Date> XQCalendarFlowPresenter::monthOfSection(long section) const {
    XQCalendar* calendar = owner();
    const auto first = minDate();
    if (!calendar || !first) return std::nullopt;
    return calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitMonth, section, *first);
}

// The height the offsets assume for each section: the header, seven rows, and six half-point
// overlaps between the rows. With 66-point rows that is headerHeight + 462 - 3.
double XQCalendarFlowPresenter::sectionHeight() const {
    return headerHeight + static_cast<double>(rowsPerSection) * rowHeight() +
           static_cast<double>(rowsPerSection - 1) * itemSpacing;
}

// A date without a section, or a presenter without a calendar, maps to the top of the collection.
double XQCalendarFlowPresenter::offsetForDate(const fnd::Date& date) const {
    return static_cast<double>(sectionOfDate(date).value_or(0)) * sectionHeight();
}

// Inverse of offsetForDate: a y of 2.5 section heights lands in section 2. A zero or non-number
// height, as before any layout, gives section 0 instead of a division by it. Truncation toward
// zero also sends a small negative y to section 0.
std::optional<fnd::Date> XQCalendarFlowPresenter::dateFromPoint(gfx::Point point) {
    const double height = sectionHeight();
    if (!(height > 0)) return monthOfSection(0);
    return monthOfSection(static_cast<long>(std::trunc(point.y / height)));
}

// maxDate is applied before minDate, so if the two bounds cross, minDate wins.
fnd::Date XQCalendarFlowPresenter::clampedToBounds(fnd::Date date) const {
    XQCalendar* calendar = owner();
    if (!calendar) return date;
    if (calendar->maxDate() && date > *calendar->maxDate()) date = *calendar->maxDate();
    if (calendar->minDate() && date < *calendar->minDate()) date = *calendar->minDate();
    return date;
}

// --- The presenter contract.

void XQCalendarFlowPresenter::update(bool force) {
    (void)force;
    // Also without bounds: the sections then go (none are left to show).
    _content->reloadData();
    // New bounds renumber the sections under the offset: the displayed month comes back on
    // screen (a finger or a flick under way keeps its own course).
    XQCalendar* calendar = owner();
    if (calendar && !_content->isDragging() && !_content->isDecelerating())
        _content->setContentOffset({0, offsetForDate(clampedToBounds(calendar->displayedDate()))}, false);
}

void XQCalendarFlowPresenter::updateState(const std::optional<fnd::Date>& date) {
    (void)date;
    // Only reloads the cells; the scroll offset is left where it is.
    _content->reloadData();
}

bool XQCalendarFlowPresenter::navigateForward(bool animated) {
    (void)animated;
    return navigateByMonths(1);
}

bool XQCalendarFlowPresenter::navigateBack(bool animated) {
    (void)animated;
    return navigateByMonths(-1);
}

// Steps from the displayed date by whole months and lets stepWithinBounds handle a step past
// minDate or maxDate. The callers' animated flag is not used here: the move always animates.
bool XQCalendarFlowPresenter::navigateByMonths(long months) {
    XQCalendar* calendar = owner();
    if (!calendar) return false;
    const fnd::Date displayed = calendar->displayedDate();
    const auto step = calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitMonth, months, displayed);
    if (!step) return false;
    const fnd::Date date = presenters::stepWithinBounds(*calendar, *step, months > 0);
    // Brought back to a bound in the month shown, the step would scroll nowhere.
    if (!calendar->isValidDate(date) || calendar->isDate(date, displayed, XQCalendar::monthUnits)) return false;
    navigateToDate(date, true);
    return true;
}

// Dates the calendar cannot represent are dropped. The offset is set before the displayed date
// changes, and keepCalendar holds the calendar for the report that follows.
void XQCalendarFlowPresenter::navigateToDate(const fnd::Date& date, bool animated) {
    XQCalendar* calendar = owner();
    if (!calendar || !fnd::Calendar::isRepresentable(date)) return;
    auto keepCalendar = rt::sharedFrom(calendar);
    const fnd::Date shown = clampedToBounds(date);
    _content->setContentOffset({0, offsetForDate(shown)}, animated);
    calendar->setDisplayedDate(shown, false);
    // To the calendar it moved, also when a delegate told of the move took the view away.
    presenters::tellDidNavigate(calendar);
}

// owner() still returns the old calendar while the presenter is leaving, so a flick under way is
// ended at the displayed month's offset.
void XQCalendarFlowPresenter::willMoveToSuperview(ui::View* newSuperview) {
    XQCalendarPresenter::willMoveToSuperview(newSuperview);
    XQCalendar* calendar = owner();
    if (!newSuperview && calendar) presenters::endFlickOnLeaving(*_content, offsetForDate(calendar->displayedDate()));
}

// Every layout pass resizes the collection, reloads it and snaps back to the displayed month
// without animation. A size change therefore never leaves a different month on screen.
void XQCalendarFlowPresenter::layoutSubviews() {
    XQCalendarPresenter::layoutSubviews();
    XQCalendar* calendar = owner();
    _content->setFrame(bounds());
    _content->reloadData();
    if (calendar) navigateToDate(calendar->displayedDate(), false);
}

// --- Data source.

long XQCalendarFlowPresenter::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
    (void)collectionView;
    return sectionCount();
}

// Every section has the same item count: one row of weekday names followed by six week rows, 7 × 7
// = 49 items for a seven-day week. A month that needs fewer rows gets hidden trailing cells.
long XQCalendarFlowPresenter::collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, long section) {
    (void)collectionView;
    (void)section;
    return rowsPerSection * daysInWeek();
}

std::shared_ptr<ui::CollectionViewCell>
XQCalendarFlowPresenter::collectionViewCellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                              const fnd::IndexPath& indexPath) {
    XQCalendar* calendar = owner();
    const long d = daysInWeek();
    const long item = indexPath.item();
    // Items below daysInWeek are weekday-name cells, attached with their column number. The
    // remaining items are days.
    if (item < d) {
        auto cell = std::dynamic_pointer_cast<XQCalendarFlowDayNameCell>(
            collectionView.dequeueReusableCell(dayNameCellIdentifier, indexPath));
        if (cell) cell->attachWithCalendar(calendar, item);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<XQCalendarFlowDayCell>(
        collectionView.dequeueReusableCell(dayCellIdentifier, indexPath));
    const auto month = monthOfSection(indexPath.section());
    if (!cell || !calendar || !month) return cell;
    const fnd::Calendar& cal = *calendar->calendar();
    // The days of the previous month before the 1st in the first week row.
    const long weekday = cal.component(fnd::CalendarUnitWeekday, *month);
    const long first = cal.firstWeekday();
    // lead counts the days from the first weekday to the 1st, wrapping past the week. Take a
    // Gregorian calendar (Sunday = 1) with Monday first and seven columns. A month starting on
    // Wednesday (4) has lead 2, and item 7 shows the Monday two days before the 1st. A month
    // starting on Sunday (1) has lead 1 - 2 + 7 = 6.
    const long lead = weekday >= first ? weekday - first : weekday - first + d;
    const auto date = cal.dateByAddingUnit(fnd::CalendarUnitDay, item - d - lead, *month);
    if (!date) return cell;
    // Days of neighbouring months stay in the grid but are hidden, which also makes
    // collectionViewDidSelectItemAtIndexPath ignore them.
    cell->setHidden(!cal.isDateEqualToDate(*date, *month, fnd::CalendarUnitMonth));
    cell->attachWithCalendar(calendar, *date);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView>
XQCalendarFlowPresenter::collectionViewViewForSupplementaryElementOfKindAtIndexPath(ui::CollectionView& collectionView,
                                                                                    std::string_view kind,
                                                                                    const fnd::IndexPath& indexPath) {
    // Only section headers are supplied; any other kind gets nullptr. Without a calendar or a
    // month, the dequeued header is returned unattached.
    if (kind != ui::CollectionElementKindSectionHeader) return nullptr;
    XQCalendar* calendar = owner();
    auto header = std::dynamic_pointer_cast<XQCalendarFlowMonthTitleView>(
        collectionView.dequeueReusableSupplementaryView(kind, headerIdentifier, indexPath));
    const auto month = monthOfSection(indexPath.section());
    if (!header || !calendar || !month) return header;
    // "yyyy", the calendar year: "YYYY" would print the week-based year, a year off in early
    // January or late December.
    const auto& formatter = cells::dateFormatter(calendar->locale(), calendar->calendar(), "MMMM yyyy");
    header->attachWithCalendar(calendar, formatter.stringFromDate(*month));
    return header;
}

std::optional<gfx::Size> XQCalendarFlowPresenter::collectionViewLayoutSizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewLayout& layout, const fnd::IndexPath& indexPath) {
    (void)collectionView;
    (void)layout;
    (void)indexPath;
    // Columns are rounded down to whole points. A 375-point width over seven days gives 53-point
    // items; with the half-point overlaps these take 368 points. The flow layout spreads the
    // remaining 7 points between the items, and the wrapper cells bridge them by reaching on to
    // their neighbour.
    return gfx::Size{std::floor(bounds().size.width / static_cast<double>(daysInWeek())), rowHeight()};
}

// --- Selection.

bool XQCalendarFlowPresenter::collectionViewShouldHighlightItemAtIndexPath(ui::CollectionView& collectionView,
                                                                         const fnd::IndexPath& indexPath) {
    return collectionViewShouldSelectItemAtIndexPath(collectionView, indexPath);
}

bool XQCalendarFlowPresenter::collectionViewShouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                      const fnd::IndexPath& indexPath) {
    (void)collectionView;
    // Weekday-name items are never highlighted or selected. Days of other months pass this check
    // but are dropped on selection because they are hidden.
    return indexPath.item() >= daysInWeek();
}

void XQCalendarFlowPresenter::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const fnd::IndexPath& indexPath) {
    XQCalendar* calendar = owner();
    auto wrapper = std::dynamic_pointer_cast<XQCalendarFlowDayCell>(collectionView.cellForItemAtIndexPath(indexPath));
    // A hidden wrapper is a day of a neighbouring month: it is neither reported nor selected. The
    // presenter and the calendar are held so that they stay alive through the delegate's tap
    // report and the selection that follows.
    if (!calendar || !wrapper || wrapper->isHidden() || !wrapper->view()) return;
    auto self = rt::sharedFrom(this);
    auto keepCalendar = rt::sharedFrom(calendar);
    const auto view = wrapper->view();
    const auto date = view->date();
    if (auto delegate = calendar->delegate()) delegate->calendarDidTapCell(*calendar, *view);
    // A day outside minDate...maxDate is reported but not selected, as in the other views.
    if (date && calendar->isValidDate(date)) calendar->setSelectedDate(date);
}

// --- Paging.

void XQCalendarFlowPresenter::scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView,
                                                                                      gfx::Point velocity,
                                                                                      gfx::Point* targetContentOffset) {
    XQCalendar* calendar = owner();
    const long count = sectionCount();
    const auto top = dateFromPoint(scrollView.contentOffset());
    if (!calendar || count == 0 || !top) return;
    auto keepCalendar = rt::sharedFrom(calendar);
    const float v = static_cast<float>(velocity.y);
    // Released without a flick, the scroll settles on the month at the top of the screen;
    // targetContentOffset is left to the scroll view.
    if (v == 0) {
        presenters::scrollTo(*calendar, *this, clampedToBounds(*top));
        return;
    }
    // Months to move from the month at the top: a forward flick passes at least two.
    const long step = v > 0 ? static_cast<long>(std::max(std::floor(v), 1.0f) + 1) : std::min(static_cast<long>(std::floor(v)) + 1, 0L);
    // A velocity of 0.4 gives a step of 2, and 2.7 gives 3. Backwards, -0.4 gives 0, returning to
    // the start of the top month, which is already partly scrolled past; -2.7 gives -2. The clamp
    // stops a flick past either end at the first or last month.
    const long section = std::clamp(sectionOfDate(*top).value_or(0) + step, 0L, count - 1);
    const auto target = monthOfSection(section);
    if (!target) return;
    // The flick lands exactly on the top of the section, the same offset that offsetForDate gives
    // for its month.
    if (targetContentOffset) *targetContentOffset = {0, static_cast<double>(section) * sectionHeight()};
    presenters::scrollTo(*calendar, *this, clampedToBounds(*target));
}

void XQCalendarFlowPresenter::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) {
    (void)scrollView;
    // Resting where the finger left it: nothing decelerates to report the end.
    if (!decelerate) scrollViewDidEndDecelerating(scrollView);
}

// Both ways a drag can end lead here, so each finished drag or flick sends one navigation report
// to the calendar.
void XQCalendarFlowPresenter::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    (void)scrollView;
    presenters::tellDidNavigate(owner());
}
