#include "OLMCalendar/Presenters/Flow/XQCalendarFlowCells.h"

#include "OLMCalendar/Presenters/PresenterHelpers.h"
#include "OLMCalendar/XQCalendar.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"

OLM_DEFINE_CLASS(XQCalendarFlowDayCell, ui::CollectionViewCell)
OLM_DEFINE_CLASS(XQCalendarFlowDayNameCell, ui::CollectionViewCell)
OLM_DEFINE_CLASS(XQCalendarFlowMonthTitleView, ui::CollectionReusableView)

namespace {

// Puts `view` into `container` in place of the shown one.
template <class Cell> void replaceView(std::shared_ptr<Cell>& shown, std::shared_ptr<Cell> view, ui::View& container) {
    if (shown == view) return;
    if (shown) shown->removeFromSuperview();
    shown = std::move(view);
    if (shown) {
        container.addSubview(shown);
        container.setNeedsLayout();
    }
}

// Gives a wrapper without a view the delegate's cell of the kind, or a stock one.
template <class Cell>
void ensureView(std::shared_ptr<Cell>& shown, ui::View& container, XQCalendar* calendar, XQCalendarCellType kind) {
    if (shown) return;
    auto view = calendar ? presenters::delegateCell<Cell>(*calendar, kind) : nullptr;
    replaceView(shown, view ? view : Cell::make(), container);
}

// The frame of a wrapped cell: the wrapper's content, reaching on to the next item of its row.
// A row of whole-point columns seldom fills the width exactly, and the flow layout spreads its
// items apart to fill it; the cells' lines would then stop short of each other at every column.
// The layout's own spacing (the presenter's overlap) is where neighbours are meant to meet.
gfx::Rect spanningFrame(const ui::CollectionViewCell& wrapper) {
    gfx::Rect frame = wrapper.contentView()->bounds();
    auto* collection = dynamic_cast<ui::CollectionView*>(wrapper.superview());
    const auto& own = wrapper.layoutAttributes();
    if (!collection || !own) return frame;
    const auto* layout = dynamic_cast<const ui::CollectionViewFlowLayout*>(collection->collectionViewLayout().get());
    const fnd::IndexPath& path = own->indexPath();
    const auto next =
        collection->layoutAttributesForItemAtIndexPath(fnd::IndexPath::forItem(path.item() + 1, path.section()));
    // The last item of a row has no neighbour to meet.
    if (!layout || !next || next->frame().minY() != own->frame().minY()) return frame;
    const double spread = next->frame().minX() - own->frame().maxX() - layout->minimumInteritemSpacing();
    if (spread > 0) frame.size.width += spread;
    return frame;
}

} // namespace

void XQCalendarFlowDayCell::init(const gfx::Rect& frame) {
    ui::CollectionViewCell::init(frame);
    setView(XQCalendarDayCell::make(contentView()->bounds()));
}

void XQCalendarFlowDayCell::setView(std::shared_ptr<XQCalendarDayCell> view) {
    replaceView(_view, std::move(view), *contentView());
}

void XQCalendarFlowDayCell::attachWithCalendar(XQCalendar* calendar, const fnd::Date& date) {
    ensureView(_view, *contentView(), calendar, XQCalendarCellTypeDay);
    _view->attachWithCalendar(calendar, date);
}

void XQCalendarFlowDayCell::applyLayoutAttributes(const ui::CollectionViewLayoutAttributesRef& attributes) {
    ui::CollectionViewCell::applyLayoutAttributes(attributes);
    // A move to another column (same size) changes how far the cell reaches.
    setNeedsLayout();
}

void XQCalendarFlowDayCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    if (_view) _view->setFrame(spanningFrame(*this));
}

void XQCalendarFlowDayNameCell::setView(std::shared_ptr<XQCalendarDayNameCell> view) {
    replaceView(_view, std::move(view), *contentView());
}

void XQCalendarFlowDayNameCell::attachWithCalendar(XQCalendar* calendar, long offset) {
    ensureView(_view, *contentView(), calendar, XQCalendarCellTypeDayName);
    _view->attachWithCalendar(calendar, offset);
}

void XQCalendarFlowDayNameCell::applyLayoutAttributes(const ui::CollectionViewLayoutAttributesRef& attributes) {
    ui::CollectionViewCell::applyLayoutAttributes(attributes);
    setNeedsLayout();
}

void XQCalendarFlowDayNameCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // Spanning as the days below do, so that each name stays centred over its column.
    if (_view) _view->setFrame(spanningFrame(*this));
}

void XQCalendarFlowMonthTitleView::setView(std::shared_ptr<XQCalendarTitleCell> view) {
    replaceView(_view, std::move(view), *this);
}

void XQCalendarFlowMonthTitleView::attachWithCalendar(XQCalendar* calendar, const std::string& text) {
    ensureView(_view, *this, calendar, XQCalendarCellTypeTitle);
    _view->attachWithCalendar(calendar, text);
}

void XQCalendarFlowMonthTitleView::layoutSubviews() {
    ui::CollectionReusableView::layoutSubviews();
    if (_view) _view->setFrame(bounds());
}
