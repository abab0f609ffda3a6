/*
 * Shows one of three share types as an icon with a label, and translates types to and from
 * visibility strings and the buttons of a choice sheet. One table, indexed by type, supplies the
 * icon, label and visibility. The sheet has its own order: showSheet() lists the choices and
 * typeForSheetButton() decodes the answer, so those two must change together.
 */
#include "app/screenkit/widgets/ShareTypeButton.h"

#include "platform/views/ActionSheet.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace {

struct ShareTypeLook
{
    const char *visibility;
    const char *label;
    const char *image;
};

// A row's position must equal its type's value, and Private must be the highest, since lookFor()
// uses it as the upper bound.
constexpr ShareTypeLook kLooks[] = {
    {"FRIENDS", "Friends", "feed_friend_white"},
    {"PUBLIC", "Public", "feed_public_white"},
    {"PRIVATE", "Private", "feed_private_white"},
};

const ShareTypeLook *lookFor(unsigned type)
{
    // The type is unsigned, so one comparison covers the range. Callers turn the null for a larger
    // value into empty text and an empty image.
    return type <= ShareTypeButton::Private ? &kLooks[type] : nullptr;
}

} // namespace

ShareTypeButton::ShareTypeButton(QWidget *parent) : platform::ui::Button(parent)
{
    m_imageView = new platform::ui::ImageView(this);
    m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // Lets presses on the icon, and likewise on the label, reach the button underneath.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->show();

    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(platform::ui::BundledFont::systemFont(16));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("color: white"));
    m_label->show();
}

void ShareTypeButton::showType(unsigned type)
{
    const ShareTypeLook *look = lookFor(type);
    m_label->setText(look ? QString::fromLatin1(look->label) : QString());
    m_imageView->setImage(look ? platform::ui::Image::named(QString::fromLatin1(look->image)) : platform::ui::Image());
}

void ShareTypeButton::layOutContent(int iconX)
{
    constexpr int kIconSize = 24;
    constexpr int kIconToLabel = 10;
    constexpr int kLabelRightMargin = 6;
    m_imageView->setGeometry(iconX, 8, kIconSize, kIconSize);
    // With iconX 12 and a width of 160 the label starts at 12 + 24 + 10 = 46 and is 160 - 46 - 6 =
    // 108 wide. The icon's 8 above and 24 height centre it on the label's 40.
    const int labelX = iconX + kIconSize + kIconToLabel;
    m_label->setGeometry(labelX, 0, width() - labelX - kLabelRightMargin, 40);
}

QString ShareTypeButton::visibilityFor(unsigned type)
{
    const ShareTypeLook *look = lookFor(type);
    return look ? QString::fromLatin1(look->visibility) : QString();
}

QString ShareTypeButton::labelFor(unsigned type)
{
    const ShareTypeLook *look = lookFor(type);
    return look ? QString::fromLatin1(look->label) : QString();
}

unsigned ShareTypeButton::typeForVisibility(const QString &visibility)
{
    if (visibility == QLatin1String("PUBLIC"))
        return Public;
    if (visibility == QLatin1String("PRIVATE"))
        return Private;
    // The match is exact and case-sensitive; other strings, the empty one included, count as
    // Friends.
    return Friends;
}

void ShareTypeButton::showSheet(platform::ui::ActionSheetDelegate *delegate, QWidget *view)
{
    auto *sheet =
        new platform::ui::ActionSheet(kSheetTitle, delegate, QStringLiteral("Cancel"), QString(),
                                      {QStringLiteral("Public"), QStringLiteral("Friends"), QStringLiteral("Private")});
    sheet->showInView(view);
}

std::optional<unsigned> ShareTypeButton::typeForSheetButton(const platform::ui::ActionSheet &sheet, int buttonIndex)
{
    if (buttonIndex == sheet.cancelButtonIndex())
        return std::nullopt;
    // Same order as the titles in showSheet(), not as kLooks. If the first other button has index
    // 1, button 2 is choice 1, which is Friends.
    static constexpr unsigned kTypeForButton[] = {Public, Friends, Private};
    const int choice = buttonIndex - sheet.firstOtherButtonIndex();
    if (choice < 0 || choice >= 3)
        return std::nullopt;
    return kTypeForButton[choice];
}
