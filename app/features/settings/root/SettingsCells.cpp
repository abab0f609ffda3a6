/*
 * Builds the cells of the Settings table and the switch some of its rows carry. Each cell creates
 * its views once in its constructor and places them in layoutSubviews from its current size, while
 * the texts and photo are filled in from outside through the accessors. The sign-in and weight
 * cells take the trainer's colour when they are made and keep it until updateUIForCurrentTrainer
 * is called again.
 */
#include "app/features/settings/root/SettingsCells.h"

#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"

#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Switch.h"

#include <QFont>

namespace {

QFont systemFont(double points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

SignInTableViewCell::SignInTableViewCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    // The content view is the parent and deletes the button with itself, so the cell keeps a plain
    // pointer.
    m_signBtn = new platform::ui::Button(contentView());
    m_signBtn->setObjectName(QStringLiteral("signBtn"));
    m_signBtn->setTitle(QStringLiteral("Sign In"));
    m_signBtn->setTitleFont(systemFont(16));
    ButtonBadge::setRoundedCorner(m_signBtn, true);
    connect(m_signBtn, &QAbstractButton::clicked, this, [this] { signInClicked(); });
    updateUIForCurrentTrainer();
}

void SignInTableViewCell::updateUIForCurrentTrainer()
{
    const QColor colour = trainerBarColor(Qt::darkGray);
    m_signBtn->setBorder(1, colour);
    m_signBtn->setTitleColor(colour);
}

// Reads `signIn` at the moment of the click, so it can be set or replaced after the cell is made.
// The test matters because calling an empty std::function throws.
void SignInTableViewCell::signInClicked()
{
    if (signIn)
        signIn();
}

void SignInTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Leaves 15 on either side: a content width of 320 gives a button 290 wide.
    m_signBtn->setGeometry(15, 12, contentView()->width() - 30, 36);
}

UserHeaderCell::UserHeaderCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    m_photo = new platform::ui::ImageView(contentView());
    m_photo->setObjectName(QStringLiteral("userHeaderPhotoImgView"));
    m_photo->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_nameLabel = new QLabel(contentView());
    // Without this QLabel guesses the format, and a name containing tags would be drawn as rich
    // text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(systemFont(17, true));
    m_emailLabel = new QLabel(contentView());
    m_emailLabel->setTextFormat(Qt::PlainText);
    m_emailLabel->setFont(systemFont(14));
    m_emailLabel->setStyleSheet(QStringLiteral("color: #6e6e6e"));
}

void UserHeaderCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int side = 60;
    m_photo->setGeometry(15, (height() - side) / 2, side, side);
    // A circle: corners of half the photo's height, clipped.
    m_photo->setCornerRadius(side / 2.0);
    // Aspect fill lets a photo that is not square run past its frame; clipping cuts off that
    // overhang along with the corners.
    m_photo->setClipsToBounds(true);
    const int textLeft = 15 + side + 12;
    // The text starts at 15 + 60 + 12 = 87, so a content width of 320 leaves 320 - 87 - 15 = 218.
    // The floor of 0 keeps a very narrow cell from giving a negative width.
    const int textWidth = std::max(0, contentView()->width() - textLeft - 15);
    // The two lines sit around the row's middle: the name ends 2 above it and the e-mail starts 2
    // below.
    m_nameLabel->setGeometry(textLeft, height() / 2 - 24, textWidth, 22);
    m_emailLabel->setGeometry(textLeft, height() / 2 + 2, textWidth, 20);
}

EditWeightTableViewCell::EditWeightTableViewCell(Style style, const QString &reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    m_titleLabel = new QLabel(QStringLiteral("Weight"), contentView());
    m_titleLabel->setFont(systemFont(16));
    m_weightLabel = new QLabel(contentView());
    m_weightLabel->setObjectName(QStringLiteral("weightLabel"));
    m_weightLabel->setTextFormat(Qt::PlainText);
    m_weightLabel->setFont(systemFont(30, true));
    m_arrow = new platform::ui::ImageView(contentView());
    updateUIForCurrentTrainer();
}

void EditWeightTableViewCell::updateUIForCurrentTrainer()
{
    m_arrow->setImage(ImageGlobal::imageWithImageName(QStringLiteral("arrow"), trainerBarColor(Qt::darkGray)));
}

void EditWeightTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = contentView()->width();
    // The 60 taken off covers the left margin of 15 and leaves 45 on the right for the arrow.
    m_titleLabel->setGeometry(15, 12, width - 60, 22);
    m_weightLabel->setGeometry(15, 38, width - 60, 40);
    // Without an image the arrow still gets a frame of 8 by 13. At a width of 320 that puts its
    // left edge at 320 - 15 - 8 = 297.
    const QSize arrow = m_arrow->image().isNull() ? QSize(8, 13) : m_arrow->image().size().toSize();
    m_arrow->setGeometry(width - 15 - arrow.width(), (height() - arrow.height()) / 2, arrow.width(), arrow.height());
}

// The switch is returned without a parent, so the caller has to place it in a row or delete it.
// `changed` is called untested and must not be empty.
platform::ui::Switch *settingsRowSwitch(QObject *receiver, const QString &title, bool on,
                                        std::function<void(bool on)> changed)
{
    auto *toggle = new platform::ui::Switch;
    // Read out with its row's title, as the row is.
    toggle->setAccessibleName(title);
    // Set before the target is added, so giving the switch its first state cannot call `changed`.
    toggle->setOn(on);
    toggle->addTarget(receiver, platform::ui::ControlEventValueChanged,
                      [changed = std::move(changed)](platform::ui::Control &sender) {
                          // The cast holds because this target is added to no control but the
                          // switch made above.
                          changed(static_cast<platform::ui::Switch &>(sender).isOn());
                      });
    return toggle;
}
