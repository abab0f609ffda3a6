/*
 * Draws a ring of fading spokes and turns it with a timer, either directly on a parent or on a
 * cover that blocks the pointer. The factory functions return the spinner stopped; startAnimating
 * and stopAnimating then switch the timer, the spinner and the cover together. The cover is not
 * stored but recognised as the parent widget tagged kLockViewTag, so a locked spinner must stay a
 * direct child of it. ParentSizeFollower callbacks place the pieces from their parent's size.
 */
#include "app/global/IndicatorView.h"

#include "app/global/ParentSizeFollower.h"

#include "platform/ui/Window.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kSpokes = 12;
constexpr int kIndicatorSide = 28;
constexpr int kBlackBackSide = 76;
const QColor kIndicatorColor(30, 76, 119);
const QColor kBlackBackColor(39, 39, 39);

void keepCentred(QWidget *child, int side)
{
    ParentSizeFollower::install(child, [side](QWidget *view, const QSize &size) {
        // In a parent of 320 by 480, a side of 76 is placed at x 122, y 202.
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
    // A plain QWidget ignores mouse events, which passes them on to its parent; accepting them
    // ends them here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

IndicatorView::IndicatorView(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The spinner itself lets clicks through to what lies under it; blocking them is the cover's
    // task.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Whole milliseconds: 1000 / 12 is 83, so a full turn takes about one second.
    m_timer->setInterval(1000 / kSpokes);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    resize(37, 37); // the large style
}

IndicatorView *IndicatorView::laxIndicatorViewInParent(QWidget *parent, bool lockScreen)
{
    auto *indicator = new IndicatorView;
    indicator->setColor(kIndicatorColor);
    indicator->setHidesWhenStopped(true);
    if (lockScreen)
        lockParentView(parent, indicator);
    else
        addIndicatorView(indicator, parent);
    // This also hides the cover that lockParentView has just shown, so the parent stays usable
    // until startAnimating.
    indicator->stopAnimating();
    return indicator;
}

// Uses the key window or else the first top-level widget, and puts the spinner on that window's
// first direct child. Returns null when there is no window or it has no child widget, so the
// result must be checked.
IndicatorView *IndicatorView::laxIndicatorViewInDefaultParent()
{
    QWidget *window = platform::ui::Window::keyWindow();
    if (!window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        window = windows.isEmpty() ? nullptr : windows.first();
    }
    if (!window)
        return nullptr;
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : laxIndicatorViewInParent(children.first());
}

void IndicatorView::addIndicatorView(IndicatorView *indicatorView, QWidget *parent)
{
    // Qt hides a widget when its parent is set, so the spinner stays unseen until it is shown
    // explicitly.
    indicatorView->setParent(parent);
    keepCentred(indicatorView, kIndicatorSide);
}

void IndicatorView::lockParentView(QWidget *parent, IndicatorView *indicatorView)
{
    auto *lockView = new LockView(parent);
    // lockView() finds the cover by this tag; without it, starting and stopping would leave the
    // cover alone.
    platform::ui::ViewTag::setTag(lockView, kLockViewTag);
    lockView->setAttribute(Qt::WA_TranslucentBackground);

    auto *blackBackView = new platform::ui::View(lockView);
    blackBackView->setBackgroundColor(kBlackBackColor);
    blackBackView->setCornerRadius(2);
    blackBackView->setClipsToBounds(true);
    keepCentred(blackBackView, kBlackBackSide);

    // Added after the dark square, because later siblings are stacked on top and the spinner would
    // otherwise be hidden behind it.
    addIndicatorView(indicatorView, lockView);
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
        // Raised at each start, since widgets added to the parent in the meantime would lie above
        // the cover.
        lock->raise();
        lock->show();
    }
    m_timer->start();
    show();
}

void IndicatorView::stopAnimating()
{
    m_timer->stop();
    if (m_hidesWhenStopped)
        hide();
    // The cover goes whatever m_hidesWhenStopped says, and a spinner on it disappears with it.
    if (QWidget *lock = lockView())
        lock->hide();
}

bool IndicatorView::isAnimating() const
{
    return m_timer->isActive();
}

void IndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // A running spinner is left on show and the setting takes effect at the next stop; a stopped
    // one changes at once.
    if (!isAnimating())
        setVisible(!hides);
}

void IndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The origin moves to the centre, so the rotations below turn around it.
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(m_color, std::max(2.0, side / 11.0), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke at the current step is solid; the ones behind it fade.
        const int age = (m_step - spoke + kSpokes) % kSpokes;
        QColor color = m_color;
        // At step 3, spoke 3 has age 0 and full alpha, spoke 2 has age 1 and about 0.93, and spoke
        // 4 has age 11 and about 0.22. Adding kSpokes above keeps the remainder from going
        // negative.
        color.setAlphaF(m_color.alphaF() * (1.0 - age / double(kSpokes) * 0.85));
        pen.setColor(color);
        painter.setPen(pen);
        // Saved and restored around each spoke, so the angles do not add up from one to the next.
        painter.save();
        painter.rotate(spoke * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.restore();
    }
}
