#include "app/screenkit/widgets/EscapeCloses.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Held by the pop-up's view: the key comes to it from the focused control
// inside, which leaves Escape alone.
class EscapeWatch : public QObject
{
public:
    EscapeWatch(QWidget *popUp, std::function<void()> close) : QObject(popUp), m_close(std::move(close))
    {
        popUp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        if (m_close) {
            const auto close = m_close; // the close may delete the view and this watch
            close();
        }
        return true;
    }

private:
    std::function<void()> m_close;
};

} // namespace

void EscapeCloses::install(QWidget *popUp, std::function<void()> close)
{
    new EscapeWatch(popUp, std::move(close));
}
