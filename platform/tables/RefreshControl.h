#pragma once

#include <QColor>
#include <QWidget>

namespace platform::ui {

class ActivityIndicatorView;

// Pull-to-refresh for a scroll view (see ScrollView::setRefreshControl). It
// sits right above the content's top, across the view's width, so it shows
// only while the content is pulled down past its top. Pulling it past
// triggerDistance() by a drag, or turning the wheel up that far at the top,
// starts refreshing: the spinner turns, the scroll view keeps the content
// below the control, and valueChanged() is sent. endRefreshing() lets the
// content return to its top. A hidden control takes no pulls. Main thread
// only.
class RefreshControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 60;

    explicit RefreshControl(QWidget *parent = nullptr);

    // The spinner's colour.
    QColor tintColor() const;
    void setTintColor(const QColor &color);

    bool isRefreshing() const { return m_refreshing; }
    // Refreshing started by code: no valueChanged() follows, and the content
    // is not scrolled (the caller brings the control into sight).
    void beginRefreshing();
    void endRefreshing();

    // How far past the content's top a pull must reach for its release to
    // start refreshing: one and a half times the control's height.
    double triggerDistance() const { return height() * 1.5; }

    // How far the content is pulled down past its resting top, in points;
    // kept up to date by the scroll view, shown as the spinner fading in.
    double pullDistance() const { return m_pullDistance; }
    void setPullDistance(double distance);

    ActivityIndicatorView *activityIndicator() const { return m_indicator; }

signals:
    // The user's pull started refreshing.
    void valueChanged();
    // Either way of starting or ending; the scroll view follows it.
    void refreshingChanged(bool refreshing);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateIndicator();

    ActivityIndicatorView *m_indicator;
    bool m_refreshing = false;
    double m_pullDistance = 0;
};

} // namespace platform::ui
