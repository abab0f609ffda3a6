/*
 * Builds a busy spinner that is either placed straight in a parent or inside a cover over that
 * parent. The spinner keeps no pointer to the cover: it recognises it by the tag on its own parent
 * widget, and starting or stopping then shows or hides both. Positions are kept by
 * ParentSizeFollower, so a widget must have its parent before it is placed.
 */
#include "app/screenkit/global/IndicatorView.h"

#include "app/screenkit/global/ParentSizeFollower.h"

#include "platform/ui/Window.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

constexpr int kIndicatorSide = 28;
constexpr int kBlackBackSide = 76;
const QColor kIndicatorColor(30, 76, 119);
const QColor kBlackBackColor(39, 39, 39);

// In a parent of 100 x 60 a side of 28 gives the position 36, 16. The child must already have its
// parent.
void keepCentred(QWidget *child, int side)
{
    ParentSizeFollower::install(child, [side](QWidget *view, const QSize &size) {
        view->setGeometry((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    });
}

// The clear cover that holds a locked spinner; it swallows the pointer so
// nothing under it can be tapped while it is shown.
class LockView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A QWidget ignores mouse events by default and Qt then offers them to the parent; accepting
    // them ends that here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

IndicatorView::IndicatorView(QWidget *parent)
    : ActivityIndicatorView(Style::WhiteLarge, parent)
{
}

IndicatorView *IndicatorView::laxIndicatorViewInParent(QWidget *parent, bool lockScreen)
{
    // Created without a parent, since both branches below set it through addIndicatorView.
    auto *indicator = new IndicatorView;
    indicator->setColor(kIndicatorColor);
    indicator->setHidesWhenStopped(true);
    if (lockScreen)
        lockParentView(parent, indicator);
    else
        addIndicatorView(indicator, parent);
    // Also hides the cover, which lockParentView has just shown.
    indicator->stopAnimating();
    return indicator;
}

IndicatorView *IndicatorView::laxIndicatorViewInDefaultParent()
{
    QWidget *window = platform::ui::Window::keyWindow();
    if (!window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        window = windows.isEmpty() ? nullptr : windows.first();
    }
    if (!window)
        return nullptr;
    // The spinner goes into the first direct child, not the window itself; a window without
    // children gives nullptr.
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : laxIndicatorViewInParent(children.first());
}

void IndicatorView::addIndicatorView(IndicatorView *indicatorView, QWidget *parent)
{
    indicatorView->setParent(parent);
    keepCentred(indicatorView, kIndicatorSide);
}

void IndicatorView::lockParentView(QWidget *parent, IndicatorView *indicatorView)
{
    auto *lockView = new LockView(parent);
    // lockView() depends on this tag; without it the cover would not follow the spinner.
    platform::ui::ViewTag::setTag(lockView, kLockViewTag);
    lockView->setAttribute(Qt::WA_TranslucentBackground);

    auto *blackBackView = new platform::ui::View(lockView);
    blackBackView->setBackgroundColor(kBlackBackColor);
    blackBackView->setCornerRadius(2);
    blackBackView->setClipsToBounds(true);
    keepCentred(blackBackView, kBlackBackSide);

    // Added after the dark square so that it is stacked above it.
    addIndicatorView(indicatorView, lockView);
    // The cover fills the parent, and its own resizing then re-centres the square and the spinner
    // inside it.
    ParentSizeFollower::install(lockView, [](QWidget *view, const QSize &size) {
        view->setGeometry(0, 0, size.width(), size.height());
    });
    lockView->raise();
    lockView->show();
}

QWidget *IndicatorView::lockView() const
{
    QWidget *parent = parentWidget();
    return parent && platform::ui::ViewTag::tag(parent) == kLockViewTag ? parent : nullptr;
}

void IndicatorView::startAnimating()
{
    if (QWidget *lock = lockView()) {
        // Raised at each start, as siblings added since the last one would lie above the cover.
        lock->raise();
        lock->show();
    }
    ActivityIndicatorView::startAnimating();
}

void IndicatorView::stopAnimating()
{
    ActivityIndicatorView::stopAnimating();
    if (QWidget *lock = lockView())
        lock->hide();
}
