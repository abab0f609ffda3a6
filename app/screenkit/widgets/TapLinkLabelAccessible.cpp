/*
 * Presents a TapLinkLabel to assistive technology as text or a link with a press action. install()
 * registers labelFactory() once per process, and Qt asks it for an interface when one is needed.
 * LabelAccessible keeps no copy of the label's state, so its answers follow changes of text and
 * handlers.
 */
#include "app/screenkit/widgets/TapLinkLabelAccessible.h"

#include "app/screenkit/widgets/TapLinkLabel.h"

#include <QAccessibleWidget>

#include <mutex>

namespace {

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(TapLinkLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return label()->linkRanges().isEmpty() ? QAccessible::StaticText : QAccessible::Link;
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the label wins over its text.
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->textStorage().string().trimmed();
        return QAccessibleWidget::text(t);
    }

    // A link opens as a press on it does (the highlighted one, or the first).
    QStringList actionNames() const override
    {
        if (label()->pressableLinks().isEmpty())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        // With no pressable link, the action goes on to the base class.
        if (actionName == pressAction() && label()->pressKeyboardLink())
            return;
        QAccessibleWidget::doAction(actionName);
    }

private:
    // The cast holds because the constructor accepts only a TapLinkLabel.
    TapLinkLabel *label() const { return static_cast<TapLinkLabel *>(widget()); }
};

QAccessibleInterface *labelFactory(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<TapLinkLabel *>(object))
        return new LabelAccessible(label);
    return nullptr;
}

} // namespace

void TapLinkLabelAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(labelFactory); });
}
