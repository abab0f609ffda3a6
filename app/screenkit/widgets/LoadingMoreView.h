#pragma once

#include "platform/views/ActivityIndicatorView.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The footer a paged list shows while its next page loads: a turning
// spinner in the middle of a 44-point strip. It is made from the
// "LoadingMoreView" interface (registerNib()), which calls awakeFromNib()
// once its views are in place. Main thread only.
class LoadingMoreView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("LoadingMoreView");

    explicit LoadingMoreView(QWidget *parent = nullptr);

    // Outlet to the spinner; the view does not keep it alive.
    platform::ui::ActivityIndicatorView *activityIndicator() const { return m_activityIndicator; }
    void setActivityIndicator(platform::ui::ActivityIndicatorView *indicator);

    // The interface's views are connected: shrinks the spinner to 0.7 of
    // its size.
    void awakeFromNib();

    // Makes the "LoadingMoreView" interface known to NibRegistry::shared(),
    // unless one is registered already.
    static void registerNib();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void centreIndicator();

    QPointer<platform::ui::ActivityIndicatorView> m_activityIndicator;
};
