#pragma once

#include <QObject>
#include <QSize>

#include <functional>

class QWidget;

// Re-places a child whenever its parent changes size, as layout constraints
// to the parent's centre or edges would. Owned by the child; placed once at
// once.
class ParentSizeFollower : public QObject
{
public:
    using Place = std::function<void(QWidget *child, const QSize &parentSize)>;

    // `child` must have a parent widget.
    static void install(QWidget *child, Place place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ParentSizeFollower(QWidget *child, Place place);
    void apply();

    QWidget *m_child;
    Place m_place;
};
