/*
 * Produces the page that opens when a race is picked from a list. The storyboard registry is asked
 * first, and a null answer is replaced by the local placeholder, which centres the event's name on
 * white. Either screen receives the event through a Qt property, so this code needs no knowledge
 * of the registered class.
 */
#include "app/features/events/screens/EventDetailScreen.h"

#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>

namespace {

// Shows the event's name until the event page is registered.
class EventDetailPlaceholderViewController : public platform::ui::ViewController
{
    Q_OBJECT
    Q_PROPERTY(MovaraEventPtr event READ event WRITE setEvent)

public:
    MovaraEventPtr event() const { return m_event; }
    void setEvent(const MovaraEventPtr &event)
    {
        m_event = event;
        m_name = event ? event->eventName : QString();
        setTitle(m_name);
        // The label may not exist yet, as makeForEvent() sets the event right after construction.
        // m_name keeps the text, and viewDidLoad() builds the label from it.
        if (m_label)
            m_label->setText(m_name);
    }

protected:
    void viewDidLoad() override
    {
        view()->setStyleSheet(QStringLiteral("background: white;"));
        m_label = new QLabel(m_name, view());
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setFont(platform::ui::BundledFont::systemFont(18));
    }
    void viewDidLayoutSubviews() override { m_label->setGeometry(20, 80, view()->width() - 40, 80); }

private:
    MovaraEventPtr m_event;
    QString m_name;
    QLabel *m_label = nullptr;
};

} // namespace

namespace EventDetailScreen {

std::shared_ptr<platform::ui::ViewController> makeForEvent(const MovaraEventPtr &event)
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    std::shared_ptr<platform::ui::ViewController> screen = registry.instantiate(kStoryboard, kIdentifier);
    if (!screen)
        screen = std::make_shared<EventDetailPlaceholderViewController>();
    // Resolved by name at run time: a property name or value type that doesn't match the screen's
    // own would still compile.
    screen->setProperty(kEventProperty, QVariant::fromValue(event));
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

} // namespace EventDetailScreen

#include "EventDetailScreen.moc"
