#pragma once

#include "platform/tables/TableViewCell.h"

#include <QPointer>

#include <cstdint>

class QLabel;

namespace platform::ui {
class ImageView;
}

// A self-contained trainer row: the trainer's settings picture, name and
// description, and a tick in the trainer's header colour that shows exactly
// while the row is pressed. Made from the interface
// "KovaTrainerSettingTableViewCell", whose reuse identifier is the class
// name. Main thread only.
class KovaTrainerSettingTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("KovaTrainerSettingTableViewCell");
    // The tick's shape, filled with the trainer's header colour.
    static inline const QString kTickImageName = QStringLiteral("icTick");

    explicit KovaTrainerSettingTableViewCell(QWidget *parent = nullptr);

    // The first object of the interface; the caller owns it.
    static KovaTrainerSettingTableViewCell *instanceFromNib();
    static QString resusedIdentifier() { return QStringLiteral("KovaTrainerSettingTableViewCell"); }
    // Makes the interface known to NibRegistry::shared() unless one is
    // registered already.
    static void registerNib();

    void awakeFromNib() {}

    void setHighlighted(bool highlighted, bool animated = false) override;

    std::int32_t trainerType() const { return m_trainerType; }
    // Fills the row from the trainer of `type`; a type without a trainer
    // leaves the row empty.
    void setTrainerType(std::int32_t type);

    platform::ui::ImageView *headerImageView() const { return m_headerImageView; }
    void setHeaderImageView(platform::ui::ImageView *view) { m_headerImageView = view; }
    QLabel *nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel *label) { m_nameLabel = label; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    void setDescriptionLabel(QLabel *label) { m_descriptionLabel = label; }
    platform::ui::ImageView *tickImageView() const { return m_tickImageView; }
    void setTickImageView(platform::ui::ImageView *view) { m_tickImageView = view; }

protected:
    void layoutSubviews() override;

private:
    std::int32_t m_trainerType = 0;
    QPointer<platform::ui::ImageView> m_headerImageView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<platform::ui::ImageView> m_tickImageView;
};
