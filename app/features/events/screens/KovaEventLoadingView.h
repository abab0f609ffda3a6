#pragma once

#include "platform/views/ActivityIndicatorView.h"

#include <QPointer>
#include <QWidget>

// A spinner shown while races are being searched for (the race sign-up
// prompt places one over its event box). The spinner turns from creation
// on; its content stays centred horizontally whatever the view's width.
class KovaEventLoadingView : public QWidget
{
    Q_OBJECT

public:
    explicit KovaEventLoadingView(QWidget *parent = nullptr);

    QWidget *contentView() const { return m_contentView; }
    platform::ui::ActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void centreContent();

    QPointer<QWidget> m_contentView;
    QPointer<platform::ui::ActivityIndicatorView> m_activityIndicatorView;
};
