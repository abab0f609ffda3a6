/*
 * Keeps a screen's main field in a small child object of the screen, which is found again by its
 * object name and destroyed along with the screen.
 */
#include "platform/ui/MainFocus.h"

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QWidget>

namespace platform::ui::MainFocus {

namespace {

// Held by the screen: its main field.
class Field : public QObject
{
public:
    Field(ViewController &screen, QWidget *field) : QObject(&screen), widget(field) { setObjectName(kName); }
    QPointer<QWidget> widget;

    static inline const QString kName = QStringLiteral("platformMainFocus");
    static Field *of(const ViewController &screen)
    {
        return dynamic_cast<Field *>(screen.findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
    }
};

} // namespace

void set(ViewController &screen, QWidget *field)
{
    // The old holder goes first, so findChild() cannot meet a stale one; a null field just clears
    // the setting.
    delete Field::of(screen);
    if (field)
        new Field(screen, field);
}

QWidget *of(const ViewController &screen)
{
    const Field *field = Field::of(screen);
    return field ? field->widget.data() : nullptr;
}

} // namespace platform::ui::MainFocus
