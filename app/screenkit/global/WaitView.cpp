/*
 * Keeps one process-wide busy overlay on the view of the top-most screen, with a counter deciding
 * how long it stays. Shows create the overlay or raise the count, hides lower it, and the overlay
 * is removed when the count is 0. Each show and hide first checks its thread and, off the main
 * one, hands itself over to that thread and returns, so the shared count and overlay are changed
 * without locks. The overlay is a child of the host view, and placeOverHost works out its geometry
 * from the host's size.
 */
#include "app/screenkit/global/WaitView.h"

#include "app/screenkit/global/IndicatorView.h"
#include "app/screenkit/global/ParentSizeFollower.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/FontMetrics.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// Process-wide and touched only on the main thread.
qint32 g_waitCount = 0;
// A guarded pointer: if the host is destroyed and takes its child overlay along, this reads null
// and the next showWithCustomText builds a new overlay with the count back at 1.
QPointer<QWidget> g_overlay;

constexpr int kSpinnerSide = 37;
constexpr int kLabelWidth = 300;
constexpr int kLabelHeight = 30;
constexpr int kLabelDrop = 50; // label centre below the spinner centre

// The dimmed square; its spinner and label stay centred as it resizes.
class WaitOverlay : public QWidget
{
public:
    WaitOverlay(const QString &text, QWidget *host)
        : QWidget(host)
    {
        setObjectName(QStringLiteral("waitView"));
        setAttribute(Qt::WA_TranslucentBackground);

        m_spinner = new IndicatorView(this);
        m_spinner->setColor(Qt::white);
        m_spinner->startAnimating();

        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("waitText"));
        // Text from callers is shown as written, markup included.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setFont(platform::ui::BundledFont::boldSystemFont(18));
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_label->setPalette(palette);
        auto *shadow = new QGraphicsDropShadowEffect(m_label);
        shadow->setColor(Qt::black);
        shadow->setOffset(0, 1);
        shadow->setBlurRadius(0);
        m_label->setGraphicsEffect(shadow);
        m_label->setText(text);
    }

    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // For a side of 800 the centre is (400, 400): the spinner starts at (382, 382), since 37 /
        // 2 is 18, and the label at (250, 435).
        const QPoint centre(width() / 2, height() / 2);
        m_spinner->setGeometry(centre.x() - kSpinnerSide / 2, centre.y() - kSpinnerSide / 2, kSpinnerSide,
                               kSpinnerSide);
        m_label->setGeometry(centre.x() - kLabelWidth / 2, centre.y() + kLabelDrop - kLabelHeight / 2, kLabelWidth,
                             kLabelHeight);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.4 * 255)));
    }

private:
    IndicatorView *m_spinner = nullptr;
    QLabel *m_label = nullptr;
};

// A square as large as the host's longer side, centred on the host, so it
// covers the host in either orientation.
void placeOverHost(QWidget *overlay, const QSize &hostSize)
{
    const int side = std::max(hostSize.width(), hostSize.height());
    // A 400 by 800 host gives side 800 and origin (-200, 0): the overlay sticks out 200 on the
    // left and right and fits the height.
    overlay->setGeometry((hostSize.width() - side) / 2, (hostSize.height() - side) / 2, side, side);
}

QWidget *hostView()
{
    platform::ui::ViewController *controller = WaitView::topMostController();
    return controller ? controller->view() : nullptr;
}

void removeOverlay()
{
    if (g_overlay) {
        g_overlay->hide(); // gone from the screen now, freed by the event loop
        g_overlay->deleteLater();
    }
    g_overlay.clear();
}

} // namespace

void WaitView::show()
{
    showWithCustomText(waitMessage());
}

void WaitView::showWithCustomText(const QString &text)
{
    if (!platform::Dispatch::isMainThread()) {
        // The lambda holds its own copy of the text, as it may run after this call has returned.
        platform::Dispatch::runOnMainThread([text] { showWithCustomText(text); });
        return;
    }
    if (g_overlay) {
        ++g_waitCount;
        return;
    }
    // Set to 1, not raised, since a count left from an overlay that went with its host no longer
    // applies.
    g_waitCount = 1;
    QWidget *host = hostView();
    auto *overlay = new WaitOverlay(text, host);
    g_overlay = overlay;
    if (!host) {
        // Nothing to cover; the overlay is kept (unshown) so the count nests.
        overlay->resize(kLabelWidth, kLabelWidth);
        return;
    }
    ParentSizeFollower::install(overlay, placeOverHost);
    overlay->raise();
    overlay->show();
}

void WaitView::showWithAutoCounting()
{
    if (!platform::Dispatch::isMainThread()) {
        platform::Dispatch::runOnMainThread([] { showWithAutoCounting(); });
        return;
    }
    if (g_waitCount <= 0)
        show();
    // From 0, show() sets 1 and this makes 2; from 1 it just becomes 2.
    ++g_waitCount;
}

void WaitView::hide()
{
    if (!platform::Dispatch::isMainThread()) {
        platform::Dispatch::runOnMainThread([] { hide(); });
        return;
    }
    if (g_waitCount >= 1)
        --g_waitCount;
    if (g_overlay && g_waitCount == 0)
        removeOverlay();
}

void WaitView::hideAll()
{
    if (!platform::Dispatch::isMainThread()) {
        platform::Dispatch::runOnMainThread([] { hideAll(); });
        return;
    }
    // With the count at 0, hide() skips its decrement and goes straight to removing the overlay.
    g_waitCount = 0;
    hide();
}

platform::ui::ViewController *WaitView::topMostController()
{
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    platform::ui::ViewController *top = window ? window->rootViewController().get() : nullptr;
    while (top && top->presentedViewController()
           && top->presentedViewController()->appearanceState() != platform::ui::AppearanceState::Disappearing)
        top = top->presentedViewController();
    return top;
}

int WaitView::waitCount()
{
    return g_waitCount;
}

QWidget *WaitView::overlay()
{
    return g_overlay.data();
}

QString WaitView::waitMessage()
{
    return QStringLiteral("Please wait...");
}
