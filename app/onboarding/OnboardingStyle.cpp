/*
 * Gives onboarding widgets one look: a navy fill, white centred labels, lime buttons with round
 * ends and a bare close button. Each maker returns a widget that belongs to its parent and still
 * needs a position from the caller.
 */
#include "app/onboarding/OnboardingStyle.h"

#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>
#include <QPalette>

namespace OnboardingStyle {

void fillBackground(QWidget *view)
{
    // A plain child widget paints its palette's Window colour only with auto-fill on.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, kNavy);
    view->setPalette(palette);
}

QLabel *makeLabel(QWidget *parent, const QFont &font, Qt::Alignment vertical)
{
    auto *label = new QLabel(parent);
    // Otherwise QLabel guesses the format and could render markup found in the string.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | vertical);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

platform::ui::Button *makeActionButton(QWidget *parent, const QString &title, int height)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(title);
    button->setTitleFont(platform::ui::BundledFont::boldSystemFont(18));
    button->setTitleColor(kNavy);
    button->setBackgroundColor(kLime);
    // Half the height makes the ends semicircles: 50 gives a radius of 25. The height itself is
    // not applied here, so the caller must lay the button out with the same value.
    button->setCornerRadius(height / 2.0);
    return button;
}

platform::ui::Button *makeCloseButton(QWidget *parent)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(QStringLiteral("\u00D7"));
    button->setTitleFont(platform::ui::BundledFont::systemFont(30));
    button->setTitleColor(Qt::white);
    return button;
}

} // namespace OnboardingStyle
