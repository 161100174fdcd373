/*
 * Presents the calendar's years as a vertically scrolling flow-layout collection of mini month
 * cells, one section per calendar year, and turns scrolling and taps into calendar navigation.
 * Nearly every method first looks up the owning XQCalendar through the superview and does nothing,
 * or returns an empty value, when there is none. update() is the central pass: it restyles,
 * rebuilds the Look, clears the month cache, recomputes months per year, the start date, the
 * section count and the item size, then reloads and scrolls to the displayed date. The data source
 * and flow-layout methods only read those computed fields. Section offsets are derived
 * arithmetically from yearHeight(), so the layout metrics and the geometry code must stay in step.
 */
#include "OLMCalendar/Presenters/Year/XQCalendarYearPresenter.h"

#include "OLMCalendar/Presenters/Month/Cells/XQCalendarCellFormatters.h"
#include "OLMCalendar/Presenters/PresenterHelpers.h"
#include "OLMCalendar/Presenters/Year/XQCalendarMonthCell.h"
#include "OLMCalendar/Presenters/Year/XQCalendarYearTitleView.h"
#include "OLMCalendar/XQCalendar.h"
#include "platform/foundation/Strings.h"
#include "platform/graphics/SystemColors.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

OLM_DEFINE_CLASS(XQCalendarYearPresenter, XQCalendarPresenter)

namespace {

// No calendar has more months in a year; a larger answer would only make blank items.
constexpr long maximumMonthsPerYear = 24;
// Steps and offsets beyond this many years are cut short: no calendar spans more.
constexpr float maximumYearStep = 1e6f;

// Whether the collection can make views of the class as one of `base`.
bool isReusableAs(const rt::Class& cls, const rt::Class& base) {
    // A class must both descend from the base and have a collection-view factory; the setters
    // ignore any class that fails either test.
    return cls.isSubclassOf(base) && cls.hasFactory<ui::CollectionReusableView::Factory>();
}

} // namespace

// Everything a mini month's picture depends on beside its month: when any of it changes,
// the look version moves on and the mini months redraw at their next attach.
struct XQCalendarYearPresenter::Look {
    std::optional<gfx::Color> dayTextColor, weekendTextColor, todayTextColor, dayNameTextColor, monthNameTextColor;
    gfx::FontRef dayFont, dayNameFont, monthNameFont;
    std::shared_ptr<XQShape> todayShape;
    std::shared_ptr<XQFill> todayShapeFill;
    std::shared_ptr<XQStroke> todayShapeStroke;
    XQCalendarTextEffect monthNameTextEffect = 0, dayNameTextEffect = 0;
    long monthNameTextAlignment = 0;
    // Compared by address only, so a different delegate object counts as a change even if it
    // behaves the same; the Look holds no reference to it.
    const void* delegate = nullptr;
    // Also compared by address: swapping the calendar object changes the look even when its
    // settings match.
    const void* calendar = nullptr;
    long firstWeekday = 0;
    long daysInWeek = 0;
    std::vector<std::string> weekDayNames;
    // The defaulted comparison checks every member; the shared_ptr members compare by pointer, so
    // a new shape, fill or stroke object with equal content still bumps the version.
    friend bool operator==(const Look&, const Look&) = default;
};

// --- Creation.

void XQCalendarYearPresenter::init(const gfx::Rect& frame) {
    XQCalendarPresenter::init(frame);
    // Runs after the base init, so the view exists when the collection is added as a subview.
    setup();
}

XQCalendarYearPresenter::~XQCalendarYearPresenter() = default;

void XQCalendarYearPresenter::setup() {
    // The default classes must be set before setCollection below, which registers whatever these
    // fields hold.
    _monthCellClass = &ui::CollectionReusableView::reusableClass<XQCalendarMonthCell>();
    _titleViewClass = &ui::CollectionReusableView::reusableClass<XQCalendarYearTitleView>();
    // The style gets its own style ID because update writes the orientation state into it.
    _style = XQCalendarYearPresenterStyle::make();
    _style->setStyleID(XQStyleID::make());
    _columns = 3;
    _layout = ui::CollectionViewFlowLayout::make();
    // The same spacing, header height and inset constants feed yearHeight and updateItemSize;
    // changing the layout here alone would misplace the computed section offsets.
    _layout->setMinimumInteritemSpacing(spacing);
    _layout->setMinimumLineSpacing(spacing);
    _layout->setHeaderReferenceSize({0, headerHeight});
    // Starts with a zero frame; layoutSubviews gives it the real one.
    auto collection = ui::CollectionView::make(gfx::Rect::zero(), _layout);
    collection->setBackgroundColor(gfx::colors::clear());
    setCollection(std::move(collection));
    // Weekday names come from a formatter with no calendar, taken once here and kept in the
    // formatter's order; dayName treats index 0 as weekday 1.
    const auto symbols = cells::dateFormatter(std::nullopt, nullptr, "").veryShortWeekdaySymbols();
    for (const auto& symbol : symbols) _weekDayNames.push_back(fnd::lowercase(symbol));
}

// --- Settings.

void XQCalendarYearPresenter::setStyle(std::shared_ptr<XQCalendarYearPresenterStyle> style) {
    // Takes effect at the next update, which sets the orientation state on this style's ID and
    // applies the theme to it.
    if (style) _style = std::move(style);
}

void XQCalendarYearPresenter::setCollection(std::shared_ptr<ui::CollectionView> collection) {
    // Setting the current collection again, or null, is a no-op, so nothing is registered or added
    // twice.
    if (!collection || collection == _collection) return;
    if (_collection) _collection->removeFromSuperview();
    _collection = std::move(collection);
    // The replacement collection gets the classes chosen so far, not only the defaults.
    _collection->registerClass(_monthCellClass, cellID);
    _collection->registerClassForSupplementaryView(_titleViewClass, ui::CollectionElementKindSectionHeader, headerID);
    // The presenter is handed to the collection as a shared reference, as both data source and
    // delegate.
    auto self = rt::sharedFrom(this);
    _collection->setDataSource(self);
    _collection->setDelegate(self);
    addSubview(_collection);
    // The new collection gets its frame and item size at the next layout pass.
    setNeedsLayout();
}

void XQCalendarYearPresenter::setMonthCellClass(const rt::Class& cls) {
    if (!isReusableAs(cls, XQCalendarMonthCell::staticClass())) return;
    _monthCellClass = &cls;
    // Registering before the reload makes the reloaded cells come from the new class.
    _collection->registerClass(_monthCellClass, cellID);
    _collection->reloadData();
}

void XQCalendarYearPresenter::setTitleViewClass(const rt::Class& cls) {
    if (isReusableAs(cls, XQCalendarYearTitleView::staticClass())) _titleViewClass = &cls;
}

void XQCalendarYearPresenter::setTitleCellClass(const rt::Class& cls) {
    if (!isReusableAs(cls, XQCalendarYearTitleView::staticClass())) return;
    _titleViewClass = &cls;
    // Unlike setTitleViewClass, this also registers the header class and reloads, so the headers
    // already shown are rebuilt.
    _collection->registerClassForSupplementaryView(_titleViewClass, ui::CollectionElementKindSectionHeader, headerID);
    _collection->reloadData();
}

void XQCalendarYearPresenter::setDelegate(const std::shared_ptr<XQCalendarYearPresenterDelegate>& delegate) {
    // Nothing reloads here; updateLook sees the new delegate's address at the next update and
    // bumps the look version.
    _delegate = delegate;
}

XQCalendar* XQCalendarYearPresenter::owner() const {
    // nullptr whenever the superview is not an XQCalendar, including while the presenter is
    // detached.
    return dynamic_cast<XQCalendar*>(superview());
}

// --- Dates.

std::optional<fnd::Date> XQCalendarYearPresenter::firstDayOfYear(const fnd::Date& date) const {
    XQCalendar* calendar = owner();
    return calendar ? presenters::startOf(*calendar->calendar(), fnd::CalendarUnitYear, date) : std::nullopt;
}

const std::vector<fnd::Date>& XQCalendarYearPresenter::monthsOfYear(long year, const fnd::Date& firstDay) {
    // A new year gets an empty entry first; if no calendar is found at that moment, the empty list
    // stays cached until update clears _months.
    auto [it, added] = _months.try_emplace(year);
    XQCalendar* calendar = owner();
    if (added && calendar) {
        it->second = presenters::monthStartsOfYear(*calendar->calendar(), firstDay);
        // Trimmed to the section's item count, so a year never lists more months than there are
        // cells.
        if (static_cast<long>(it->second.size()) > _monthsPerYear) it->second.resize(static_cast<std::size_t>(_monthsPerYear));
    }
    return it->second;
}

std::optional<fnd::Date> XQCalendarYearPresenter::firstDayOfMonth(long year, long month) {
    XQCalendar* calendar = owner();
    if (!calendar || month < 0) return std::nullopt;
    // Month 1, day 1 of the year number as the calendar counts it.
    const auto firstDay = XQCalendar::dateWithYear(year, 1, 1, calendar->calendar());
    if (!firstDay) return std::nullopt;
    const auto& months = monthsOfYear(year, *firstDay);
    // An index past the year's months yields nullopt: a 12-month year in a 13-item section gives
    // nullopt for month 12, and that item stays blank.
    if (month >= static_cast<long>(months.size())) return std::nullopt;
    return months[static_cast<std::size_t>(month)];
}

std::string XQCalendarYearPresenter::monthName(const fnd::Date& firstDay) {
    XQCalendar* calendar = owner();
    if (!calendar) return {};
    // The month's own date in the calendar, so that every calendar's months (leap months
    // included) get their names.
    return cells::dateFormatter(std::nullopt, calendar->calendar(), "LLL").stringFromDate(firstDay);
}

std::string XQCalendarYearPresenter::monthName(long month) {
    XQCalendar* calendar = owner();
    if (!calendar) return {};
    // Always the displayed date's year, whichever section asks.
    const long year = calendar->calendar()->component(fnd::CalendarUnitYear, calendar->displayedDate());
    const auto date = firstDayOfMonth(year, month);
    return date ? monthName(*date) : std::string();
}

std::string XQCalendarYearPresenter::dayName(long column) const {
    XQCalendar* calendar = owner();
    if (!calendar || _weekDayNames.empty()) return {};
    const long count = static_cast<long>(_weekDayNames.size());
    // With 7 names and firstWeekday 2, column 0 gives index 1 and column 6 gives (6 + 1) % 7 = 0.
    long i = (column + calendar->calendar()->firstWeekday() - 1) % count;
    // C++ % keeps the sign: column -3 with firstWeekday 1 gives -3, moved up to 4.
    if (i < 0) i += count;
    return _weekDayNames[static_cast<std::size_t>(i)];
}

fnd::Date XQCalendarYearPresenter::clampedDate(fnd::Date date) const {
    XQCalendar* calendar = owner();
    if (!calendar) return date;
    // The maximum is applied first, so if minDate is later than maxDate, the result is minDate.
    if (calendar->maxDate() && date > *calendar->maxDate()) date = *calendar->maxDate();
    if (calendar->minDate() && date < *calendar->minDate()) date = *calendar->minDate();
    return date;
}

bool XQCalendarYearPresenter::isDateSelectable(const std::optional<fnd::Date>& date) {
    XQCalendar* calendar = owner();
    // Compares at month granularity, so any day of a month that overlaps the bounds counts.
    return calendar && date && presenters::isWithinBounds(*calendar, fnd::CalendarUnitMonth, *date);
}

// --- Geometry.

long XQCalendarYearPresenter::gridColumns() const {
    // The inner max keeps the upper bound at least 1, as std::clamp requires; columns 0 give 1,
    // and columns 20 with 12 months give 12.
    return std::clamp(_columns, 1L, std::max(1L, _monthsPerYear));
}

double XQCalendarYearPresenter::yearHeight() const {
    const auto rows = static_cast<double>(_rowsPerYear);
    // Four rows of 100-point items give 26 + 10 + 400 + 3 × 6 = 454.
    return headerHeight + sectionTopInset + _itemSize.height * rows + spacing * (rows - 1);
}

void XQCalendarYearPresenter::updateItemSize() {
    const long columns = gridColumns();
    const double c = static_cast<double>(columns);
    // The height left for rows once the header and top inset are taken away.
    const double availableHeight = _collection->bounds().size.height - headerHeight - sectionTopInset;
    // Integer division: monthsPerPage 12 with 3 columns gives 4 rows per page, 10 gives 3, and 2
    // is first raised to 3, giving 1.
    const long rowsPerPage = std::max(_style->monthsPerPage(), columns) / columns;
    const double rows = static_cast<double>(rowsPerPage);
    // A 330-point-wide collection with 3 columns gives roundf((330 − 18) / 3) = 104.
    const auto width = static_cast<double>(std::roundf(static_cast<float>((_collection->frame().size.width - spacing * c) / c)));
    const double height = (availableHeight - rows * spacing) / rows;
    // Before the first layout the collection has no size: no negative items.
    _itemSize = {std::isfinite(width) ? std::max(0.0, width) : 0, std::isfinite(height) ? std::max(0.0, height) : 0};
    // Rounds up: 13 months in 3 columns take 5 rows.
    _rowsPerYear = (_monthsPerYear + columns - 1) / columns;
}

double XQCalendarYearPresenter::offsetForDate(const fnd::Date& date) {
    XQCalendar* calendar = owner();
    if (!calendar || !_startDate) return 0;
    // Whole years from the first day of minDate's year; 0 when the components carry no year.
    const long years = calendar->calendar()->components(fnd::CalendarUnitYear, *_startDate, date).year.value_or(0);
    // Uses the item size from the last updateItemSize, so the offsets match the sections only
    // while that size is current.
    return static_cast<double>(years) * yearHeight();
}

std::optional<fnd::Date> XQCalendarYearPresenter::dateFromPoint(gfx::Point point) {
    XQCalendar* calendar = owner();
    // Counts from minDate itself, not from the first day of its year.
    if (!calendar || !calendar->minDate()) return std::nullopt;
    const double height = yearHeight();
    // Truncates toward zero; a zero height or a non-finite y gives 0 years, which is minDate.
    double years = height > 0 && std::isfinite(point.y) ? std::trunc(point.y / height) : 0;
    years = std::clamp(years, -static_cast<double>(maximumYearStep), static_cast<double>(maximumYearStep));
    return calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitYear, static_cast<long>(years), *calendar->minDate());
}

// --- Update.

void XQCalendarYearPresenter::updateLook() {
    XQCalendar* calendar = owner();
    const auto& s = *_style;
    // Aggregate initialisation: the values must follow the member order of Look.
    auto look = std::make_shared<const Look>(Look{s.dayTextColor(), s.weekendTextColor(), s.todayTextColor(),
                                            s.dayNameTextColor(), s.monthNameTextColor(), s.dayFont(),
                                            s.dayNameFont(), s.monthNameFont(), s.todayShape(), s.todayShapeFill(),
                                            s.todayShapeStroke(), s.monthNameTextEffect(), s.dayNameTextEffect(),
                                            s.monthNameTextAlignment(), delegate().get(),
                                            calendar ? calendar->calendar().get() : nullptr,
                                            calendar ? calendar->calendar()->firstWeekday() : 0,
                                            calendar ? calendar->daysInWeek() : 0, _weekDayNames});
    // An equal look keeps the version, so attached mini months are not redrawn.
    if (_look && *_look == *look) return;
    _look = std::move(look);
    ++_lookVersion;
}

void XQCalendarYearPresenter::update(bool force) {
    (void)force;
    XQCalendar* calendar = owner();
    if (!calendar) return;
    auto self = rt::sharedFrom(this);

    // The orientation state is written before the theme's styles are applied, so they are applied
    // with the current state.
    const bool landscape = ui::deviceOrientationIsLandscape(ui::Device::currentDevice().orientation());
    _style->styleID()->setState(landscape ? XQCalendarYearPresenterStyleStateLandscape
                                          : XQCalendarYearPresenterStyleStatePortrait);
    if (const auto& theme = calendar->theme()) theme->stylesForClass(objectClass())->applyStylesToNode(_style);
    // The look is refreshed before the bounds check, so style and delegate changes count even
    // without minDate and maxDate.
    updateLook();
    // Without both bounds, the sections, sizes and cache keep their previous values and nothing
    // reloads.
    if (!calendar->minDate() || !calendar->maxDate()) return;

    const auto& cal = calendar->calendar();
    // The cached month starts may belong to another calendar or other bounds.
    _months.clear();
    _monthsPerYear = std::clamp(cal->maximumRangeOfUnit(fnd::CalendarUnitMonth).length, 1L, maximumMonthsPerYear);
    _startDate = firstDayOfYear(*calendar->minDate());
    // Section s shows year _startYear + s, both in its header and in its cells.
    _startYear = cal->component(fnd::CalendarUnitYear, *calendar->minDate());
    // One section per calendar year from minDate's to maxDate's, both included.
    const auto lastYear = firstDayOfYear(*calendar->maxDate());
    // minDate in 2020 and maxDate in 2022 give 2 years and so 3 sections; a missing year gives -1
    // and so 0 sections.
    const long years = _startDate && lastYear ? cal->components(fnd::CalendarUnitYear, *_startDate, *lastYear).year.value_or(-1) : -1;
    _sectionsCount = std::max(0L, years + 1);
    // Sized before the reload, so the layout asks for the new item size.
    updateItemSize();
    _collection->reloadData();
    // Every update ends here, so each one also tells the delegate of navigation.
    navigateToDate(calendar->displayedDate(), false);
}

void XQCalendarYearPresenter::updateState(const std::optional<fnd::Date>& date) {
    (void)date;
    // The date is not used; the full reload re-attaches every visible cell.
    _collection->reloadData();
}

void XQCalendarYearPresenter::layoutSubviews() {
    XQCalendarPresenter::layoutSubviews();
    _collection->setFrame(bounds().insetBy(5, 5));
    // Every layout pass runs a full update with the new frame.
    update(false);
}

// --- Navigation.

void XQCalendarYearPresenter::willMoveToSuperview(ui::View* newSuperview) {
    XQCalendarPresenter::willMoveToSuperview(newSuperview);
    XQCalendar* calendar = owner();
    // owner() still reads the old superview here, so a presenter being removed from a calendar
    // ends the flick at the displayed date's offset.
    if (!newSuperview && calendar) presenters::endFlickOnLeaving(*_collection, offsetForDate(calendar->displayedDate()));
}

void XQCalendarYearPresenter::navigateToDate(const fnd::Date& requested, bool animated) {
    XQCalendar* calendar = owner();
    // A date the calendar cannot represent is ignored: no scroll and no notice.
    if (!calendar || !fnd::Calendar::isRepresentable(requested)) return;
    // Keeps the presenter alive for the rest of the call, since the calls below can reach
    // delegates.
    auto self = rt::sharedFrom(this);
    const fnd::Date date = clampedDate(requested);
    _collection->setContentOffset({0, offsetForDate(date)}, animated);
    calendar->setDisplayedDate(date, false);
    // To the calendar it moved, also when a delegate told of the move took the view away.
    presenters::tellDidNavigate(calendar);
}

bool XQCalendarYearPresenter::navigateByYears(long years, bool animated) {
    XQCalendar* calendar = owner();
    if (!calendar) return false;
    const fnd::Date displayed = calendar->displayedDate();
    auto date = calendar->calendar()->dateByAddingUnit(fnd::CalendarUnitYear, years, displayed);
    if (date) date = presenters::stepWithinBounds(*calendar, *date, years > 0);
    // Fails when the stepped date is invalid or still falls in the displayed year, as when a bound
    // pulls it back.
    if (!calendar->isValidDate(date) || calendar->isDate(date, displayed, fnd::CalendarUnitYear)) return false;
    navigateToDate(*date, animated);
    return true;
}

bool XQCalendarYearPresenter::navigateForward(bool animated) {
    return navigateByYears(1, animated);
}

bool XQCalendarYearPresenter::navigateBack(bool animated) {
    return navigateByYears(-1, animated);
}

// --- Collection data source and delegate.

long XQCalendarYearPresenter::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
    (void)collectionView;
    return _sectionsCount;
}

long XQCalendarYearPresenter::collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, long section) {
    (void)collectionView;
    (void)section;
    // Every section has the same number of items; shorter years leave their last items blank.
    return _monthsPerYear;
}

std::shared_ptr<ui::CollectionViewCell> XQCalendarYearPresenter::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const fnd::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<XQCalendarMonthCell>(collectionView.dequeueReusableCell(cellID, indexPath));
    // The cell gets the calendar year (start year plus section) and the 0-based item as its month.
    if (cell) cell->attachWithCalendar(owner(), this, _startYear + indexPath.section(), indexPath.item());
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> XQCalendarYearPresenter::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    ui::CollectionView& collectionView, std::string_view kind, const fnd::IndexPath& indexPath) {
    // Only section headers are supplied; any other kind gets nullptr.
    if (kind != ui::CollectionElementKindSectionHeader) return nullptr;
    auto view = collectionView.dequeueReusableSupplementaryView(kind, headerID, indexPath);
    // The header's text is the year number, formatted through an int.
    if (auto title = std::dynamic_pointer_cast<XQCalendarYearTitleView>(view))
        title->attachWithCalendar(owner(), fnd::stringWithFormat("%d", static_cast<int>(_startYear + indexPath.section())));
    return view;
}

std::optional<gfx::Size> XQCalendarYearPresenter::collectionViewLayoutSizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewLayout& layout, const fnd::IndexPath& indexPath) {
    (void)collectionView;
    (void)layout;
    (void)indexPath;
    // Every item has the one size computed by updateItemSize.
    return _itemSize;
}

std::optional<gfx::EdgeInsets> XQCalendarYearPresenter::collectionViewLayoutInsetForSectionAtIndex(
    ui::CollectionView& collectionView, ui::CollectionViewLayout& layout, long section) {
    (void)collectionView;
    (void)layout;
    (void)section;
    return gfx::EdgeInsets{sectionTopInset, 0, 0, 0};
}

bool XQCalendarYearPresenter::collectionViewShouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                       const fnd::IndexPath& indexPath) {
    // Blank items (the months a shorter year lacks) take no taps.
    auto cell = std::dynamic_pointer_cast<XQCalendarMonthCell>(collectionView.cellForItemAtIndexPath(indexPath));
    // A tap counts only when the cell exists and its month view holds a date.
    return cell && cell->monthView()->date();
}

void XQCalendarYearPresenter::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                    const fnd::IndexPath& indexPath) {
    XQCalendar* calendar = owner();
    auto cell = std::dynamic_pointer_cast<XQCalendarMonthCell>(collectionView.cellForItemAtIndexPath(indexPath));
    if (!calendar || !cell || !cell->monthView()->date()) return;
    // The presenter and the calendar are both held, since the delegate call below may remove
    // either one.
    auto self = rt::sharedFrom(this);
    auto keep = rt::sharedFrom(calendar);
    const fnd::Date date = *cell->monthView()->date();
    // Every tap on a dated month reaches the delegate, before the pinch-zoom and bounds checks.
    if (auto delegate = calendar->delegate()) delegate->calendarDidSelectDate(*calendar, date);
    if (!calendar->allowPinchZoom() || !isDateSelectable(date)) return;
    // The month opens on its first day within the bounds, brought there before the move is
    // told: a delegate that changes the view mode when told leaves no year view to do it.
    const fnd::Date shown = clampedDate(date);
    // Compared before the change, so the navigation notice is sent only when the displayed date
    // actually moved.
    const bool changed = shown != calendar->displayedDate();
    calendar->setDisplayedDate(shown, true);
    calendar->setViewMode(XQCalendarViewModeMonth, true, XQViewTransitionDirectionForward, false);
    // The date then displayed (a delegate may have moved on meanwhile).
    if (changed) presenters::tellDidNavigate(calendar);
}

void XQCalendarYearPresenter::scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView,
                                                                                      gfx::Point velocity,
                                                                                      gfx::Point* targetContentOffset) {
    XQCalendar* calendar = owner();
    // The content offset's y alone decides the year; x is ignored.
    auto date = dateFromPoint(scrollView.contentOffset());
    if (!calendar || !date) return;
    auto keep = rt::sharedFrom(calendar);
    const auto v = static_cast<float>(velocity.y);
    if (v == 0 || !std::isfinite(v)) {
        // Released without speed: the content stays where the finger left it.
        presenters::scrollTo(*calendar, *this, clampedDate(*date));
        return;
    }
    // Whole years: forward at least two (the year at the top edge is the one being left),
    // backward none for a slow flick.
    const float step = std::clamp(v > 0 ? 1 + std::max(std::floor(v), 1.0f) : std::min(std::floor(v) + 1, 0.0f),
                                  -maximumYearStep, maximumYearStep);
    const auto& cal = calendar->calendar();
    auto comps = cal->components(XQCalendar::dayUnits, *date);
    comps.year = static_cast<long>(static_cast<float>(comps.year.value_or(0)) + step);
    comps.month = 1;
    comps.day = 1;
    // If the components make no date, the year found from the offset is kept.
    if (auto target = cal->dateFromComponents(comps)) date = target;
    const fnd::Date rest = clampedDate(*date);
    // Rewrites the scroll view's target, so deceleration stops at the start of that year's
    // section.
    if (targetContentOffset) *targetContentOffset = {0, offsetForDate(rest)};
    presenters::scrollTo(*calendar, *this, rest);
}

void XQCalendarYearPresenter::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) {
    (void)scrollView;
    // A drag that comes to rest at once is reported here, one that moves on when it stops.
    if (!decelerate) presenters::tellDidNavigate(owner());
}

void XQCalendarYearPresenter::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    (void)scrollView;
    // The end of a flick's deceleration is reported here.
    presenters::tellDidNavigate(owner());
}
