/*
 * Builds, fills and lays out a trainer row whose subviews are made in code by a factory registered
 * under a nib name. instanceFromNib registers the factory and takes the first view from it; the
 * factory hands the subviews to the cell through its setters. setTrainerType then looks up the
 * trainer and fills them, while setHighlighted alone switches the tick on and off after creation.
 * A cell made directly with the constructor has no subviews until they are set, so each use checks
 * for null.
 */
#include "app/features/workout/trainersettings/KovaTrainerSettingTableViewCell.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/widgets/ScreenLabel.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>

using platform::ui::ImageView;

namespace {

// Row layout in points, for a row 100 points high.
constexpr int kRowHeight = 100;
constexpr int kHeaderSide = 80;
constexpr int kMargin = 10;
// 10 + 80 + 12 = 102: the texts start 12 points right of the picture.
constexpr int kTextLeft = kMargin + kHeaderSide + 12;
constexpr int kTickSide = 22;
constexpr int kTickRightMargin = 15;

// The cell is made without a parent, so ownership passes on with the returned list. The picture,
// labels and tick are children of its content view and are deleted with it.
QList<QObject *> makeTrainerSettingCell(QObject *)
{
    auto *cell = new KovaTrainerSettingTableViewCell;
    cell->resize(320, kRowHeight);
    QWidget *content = cell->contentView();
    auto *header = new ImageView(content);
    header->setObjectName(QStringLiteral("headerImageView"));
    header->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    cell->setHeaderImageView(header);
    cell->setNameLabel(ScreenLabel::make(content, {.font = platform::ui::BundledFont::boldSystemFont(17),
                                                   .colour = QColor(49, 55, 65),
                                                   .objectName = QStringLiteral("nameLabel")}));
    cell->setDescriptionLabel(ScreenLabel::make(content, {.font = platform::ui::BundledFont::systemFont(12),
                                                          .colour = QColor(110, 118, 130),
                                                          .alignment = Qt::AlignLeft | Qt::AlignTop,
                                                          .wordWrap = true,
                                                          .objectName = QStringLiteral("descriptionLabel")}));
    auto *tick = new ImageView(content);
    tick->setObjectName(QStringLiteral("tickImageView"));
    tick->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // Hidden explicitly, as Qt would otherwise show the tick together with the row.
    tick->hide();
    cell->setTickImageView(tick);
    cell->awakeFromNib();
    return {cell};
}

} // namespace

KovaTrainerSettingTableViewCell::KovaTrainerSettingTableViewCell(QWidget *parent)
    : TableViewCell(Style::Default, resusedIdentifier(), parent)
{
}

void KovaTrainerSettingTableViewCell::registerNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeTrainerSettingCell);
}

KovaTrainerSettingTableViewCell *KovaTrainerSettingTableViewCell::instanceFromNib()
{
    // Registering here spares callers any setup; repeated calls do nothing more.
    registerNib();
    return ViewGlobal::firstViewFromNib<KovaTrainerSettingTableViewCell>(nullptr, kNibName);
}

void KovaTrainerSettingTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    // The tick follows the pressed state, not the selection.
    if (m_tickImageView)
        m_tickImageView->setVisible(highlighted);
}

void KovaTrainerSettingTableViewCell::setTrainerType(std::int32_t type)
{
    // Kept even when no trainer has this type, so trainerType() returns what was last asked for.
    m_trainerType = type;
    const auto trainer = TrainerManager::sharedManager().trainerWithType(type);
    // Without a trainer the picture, texts and tick are cleared rather than left alone, so a
    // reused row does not keep showing its former trainer.
    if (m_headerImageView)
        m_headerImageView->setImage(trainer ? platform::ui::Image(trainer->settingTrainerImage())
                                            : platform::ui::Image());
    if (m_nameLabel)
        m_nameLabel->setText(trainer ? trainer->displayName() : QString());
    if (m_descriptionLabel)
        m_descriptionLabel->setText(trainer ? trainer->trainerDescription() : QString());
    // Only the tick's image and colour change here; whether it shows is left to setHighlighted.
    if (m_tickImageView)
        m_tickImageView->setImage(
            trainer ? ImageGlobal::imageWithImageName(kTickImageName, trainer->navHeaderBackgroundColor())
                    : platform::ui::Image());
}

void KovaTrainerSettingTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QWidget *content = contentView();
    const int w = content->width();
    const int h = content->height();
    // The right margin counts twice, once beyond the tick and once between text and tick. Content
    // 320 wide leaves 320 - 102 - 22 - 30 = 166, so the text ends at 268 and the tick starts at
    // 283. In a very narrow row the width stops at 0 instead of going negative.
    const int textWidth = std::max(0, w - kTextLeft - kTickSide - 2 * kTickRightMargin);
    if (m_headerImageView)
        m_headerImageView->setGeometry(kMargin, (h - kHeaderSide) / 2, kHeaderSide, kHeaderSide);
    if (m_nameLabel)
        m_nameLabel->setGeometry(kTextLeft, 12, textWidth, 22);
    // Starts 2 points below the name, which ends at 34, and leaves 8 points free at the bottom: 56
    // high in a row of 100.
    if (m_descriptionLabel)
        m_descriptionLabel->setGeometry(kTextLeft, 36, textWidth, std::max(0, h - 36 - 8));
    if (m_tickImageView)
        m_tickImageView->setGeometry(w - kTickSide - kTickRightMargin, (h - kTickSide) / 2, kTickSide, kTickSide);
}
