/*
 * Gives the music screens one look through three independent helpers: a table's colours, a section
 * title and a dimmed backdrop picture.
 */
#include "app/features/workout/music/MusicTableStyle.h"

#include "app/screenkit/shell/ArtBehindText.h"
#include "app/services/coaching/TrainerManager.h"
#include "platform/tables/TableView.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace MusicTableStyle {

void styleTable(platform::ui::TableView *table)
{
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorColor(QColor(200, 200, 200));
    table->setSeparatorInset({});
}

QWidget *makeSectionHeader(const QString &title)
{
    // The header has no parent, so whoever takes the pointer must give it one or delete it; the
    // label goes with the header.
    auto *header = new QWidget;
    header->resize(320, 44);
    header->setAttribute(Qt::WA_TranslucentBackground);
    auto *label = new QLabel(header);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(12, 3, 320, 16);
    label->setFont(platform::ui::BundledFont::boldSystemFont(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setText(title);
    return header;
}

platform::ui::ImageView *makeBackground(QWidget *screen, int textureType, const QString &fallbackImage)
{
    auto *background = new platform::ui::ImageView(screen);
    background->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    // An empty name covers both cases that need the fallback: no current trainer, and a trainer
    // without this texture.
    QString name = trainer ? trainer->getTexByType(textureType) : QString();
    if (name.isEmpty())
        name = fallbackImage;
    // Under the scrim that lets the white section titles read on it.
    const platform::ui::Image art = platform::ui::Image::named(name);
    // The new image takes the scale of the source, so dimming leaves its size in points as it was.
    background->setImage(platform::ui::Image(ArtBehindText::dimmedForWhiteText(art.bitmap()), art.scale()));
    // Goes beneath the siblings that exist now; a view lowered later would lie under it.
    background->lower();
    return background;
}

} // namespace MusicTableStyle
