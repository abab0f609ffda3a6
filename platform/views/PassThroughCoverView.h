#pragma once

#include "platform/views/View.h"

#include <QPointer>

namespace platform::ui {

// A clear view laid over another view (the forward view) that holds one
// content view: clicks and wheel turns on the content view reach it, and
// everywhere else over the cover they fall through to whatever lies below,
// as if the cover were not there. The content view may be moved and
// resized freely; the cover keeps up. Main thread only.
class PassThroughCoverView : public View
{
    Q_OBJECT
public:
    explicit PassThroughCoverView(QWidget *parent = nullptr);
    PassThroughCoverView(const QRect &frame, QWidget *parent);

    // The view the content is laid over; kept for the owner, not used for
    // passing events on (the events simply reach it).
    QWidget *forwardView() const { return m_forwardView; }
    void setForwardView(QWidget *view) { m_forwardView = view; }

    // Becomes a child of the cover; replaces an earlier content view
    // (which stays a child, but takes no events).
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }

    // Whether a point of the cover lies on the content view.
    bool pointInside(const QPoint &point) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateInputArea();

    QPointer<QWidget> m_forwardView;
    QPointer<QWidget> m_contentView;
};

} // namespace platform::ui
