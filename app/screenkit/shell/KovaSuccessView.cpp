/*
 * Builds a 120 by 120 badge, a translucent dark square with an icon above a caption, and floats it
 * over a parent widget for a moment. The constructor gives every badge the posted look.
 * showInParentview() then centres it, swaps icon and caption to suit the type, shows it above its
 * siblings and has the platform clock delete it.
 */
#include "app/screenkit/shell/KovaSuccessView.h"

#include "platform/dispatch/Clock.h"
#include "platform/text/SystemFont.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPointer>

using namespace platform::ui;

namespace {

constexpr int kSide = 120;
constexpr int kIconSide = 50;

struct Badge
{
    const char *text;
    const char *image;
};

constexpr Badge kPosted{"Posted", "icPosted.png"};
constexpr Badge kFavorited{"Favorited", "icFavorited.png"};

} // namespace

KovaSuccessView::KovaSuccessView(QWidget *parent)
    : View(QRect(0, 0, kSide, kSide), parent)
{
    // The badge's own layout (the phone loads it from an interface file).
    setBackgroundColor(QColor(0, 0, 0, 178));
    m_imageView = new ImageView(Image::named(QString::fromLatin1(kPosted.image)), this);
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    // Centred across, (120 - 50) / 2 = 35 from the left. The icon ends at 24 + 50 = 74, which
    // leaves 8 points above the caption at 82.
    m_imageView->setGeometry((kSide - kIconSide) / 2, 24, kIconSide, kIconSide);
    m_label = new QLabel(QString::fromLatin1(kPosted.text), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(systemFontOfSize(15));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    m_label->setGeometry(0, 82, kSide, 22);
}

KovaSuccessView *KovaSuccessView::showInParentview(QWidget *parentView, int type)
{
    if (!parentView)
        return nullptr;
    auto *badge = new KovaSuccessView(parentView);
    // The position is worked out once from the parent's present size, so the parent should be laid
    // out already: a 320 by 568 parent puts the badge at (100, 224).
    badge->move((parentView->width() - badge->width()) / 2, (parentView->height() - badge->height()) / 2);
    badge->setCornerRadius(8);
    badge->setClipsToBounds(true);
    if (type == SuccessViewTypePosted || type == SuccessViewTypeFavorited) {
        const Badge &look = type == SuccessViewTypePosted ? kPosted : kFavorited;
        badge->m_label->setText(QString::fromLatin1(look.text));
        badge->m_imageView->setImage(Image::named(QString::fromLatin1(look.image)));
    }
    badge->show();
    badge->raise();

    // The parent owns the badge and may delete it before the timer fires. The guard then reads
    // null and the delete does nothing, where a plain pointer would free the badge twice.
    QPointer<KovaSuccessView> guard(badge);
    platform::Clock::current().scheduleTimer(kShowDuration, false, [guard] { delete guard.data(); });
    return badge;
}
