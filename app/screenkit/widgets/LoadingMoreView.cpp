/*
 * Builds and lays out a strip with a spinner that stays centred as the strip changes size. The
 * registered factory sizes the view, connects the spinner and then calls awakeFromNib(), which
 * needs the spinner in place to shrink it.
 */
#include "app/screenkit/widgets/LoadingMoreView.h"

#include "app/screenkit/shell/NibRegistry.h"

#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/ViewLayer.h"

#include <QTransform>

namespace {

constexpr double kIndicatorScale = 0.7;

// The interface: a clear 320 x 44 strip with a large white spinner, turning,
// kept in its middle.
QList<QObject *> makeLoadingMoreView(QObject *)
{
    // Made without a parent, so whoever asks for the interface has to take ownership; the spinner
    // is the view's child and goes with it.
    auto *view = new LoadingMoreView;
    view->resize(320, 44);
    auto *indicator = new platform::ui::ActivityIndicatorView(
        platform::ui::ActivityIndicatorView::Style::WhiteLarge, view);
    indicator->startAnimating();
    view->setActivityIndicator(indicator);
    view->awakeFromNib();
    return {view};
}

} // namespace

LoadingMoreView::LoadingMoreView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void LoadingMoreView::setActivityIndicator(platform::ui::ActivityIndicatorView *indicator)
{
    m_activityIndicator = indicator;
    centreIndicator();
}

void LoadingMoreView::awakeFromNib()
{
    if (m_activityIndicator)
        platform::ui::ViewLayer::setTransform(m_activityIndicator,
                                              QTransform::fromScale(kIndicatorScale, kIndicatorScale));
}

void LoadingMoreView::registerNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeLoadingMoreView);
}

void LoadingMoreView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreIndicator();
}

// Runs on connecting the spinner and on each resize. A spinner 30 wide in a strip 320 wide lands
// at x = 145. The check covers a resize before the outlet is set or after the spinner is deleted.
void LoadingMoreView::centreIndicator()
{
    if (m_activityIndicator)
        m_activityIndicator->move((width() - m_activityIndicator->width()) / 2,
                                  (height() - m_activityIndicator->height()) / 2);
}
