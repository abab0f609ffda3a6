#pragma once

#include "platform/tables/TableViewCell.h"
#include "platform/views/Image.h"

#include <QPointer>

namespace platform::ui {
class ImageView;
class TableView;
} // namespace platform::ui

// A row of the plain trainer list: the trainer's picture filling the row
// (also as the pressed look) and a tick at its right end for the chosen
// trainer. The row has no selection look of its own. Built as the interface
// "TrainerTableViewCell" describes it. Main thread only.
class TrainerTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("TrainerTableViewCell");
    // The tick's package image.
    static inline const QString kCheckImageName = QStringLiteral("assets/img/settings/choose_check");

    explicit TrainerTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    // Makes `table` build these rows for `reuseIdentifier`.
    static void registerWith(platform::ui::TableView *table, const QString &reuseIdentifier);

    // The interface's views are connected: the tick shows "choose_check" and
    // starts hidden.
    void awakeFromNib();

    // Does nothing: the row shows no selection look of its own.
    void setSelected(bool selected, bool animated = false) override;
    // Shows or hides the tick and repaints.
    void showCheck(bool show);

    platform::ui::ImageView *checkImg() const { return m_checkImg; }
    void setCheckImg(platform::ui::ImageView *view) { m_checkImg = view; }
    // The row's picture and its pressed look.
    platform::ui::ImageView *backgroundImageView() const { return m_backgroundImageView; }
    platform::ui::ImageView *selectedBackgroundImageView() const { return m_selectedBackgroundImageView; }
    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::ui::ImageView> m_checkImg;
    QPointer<platform::ui::ImageView> m_backgroundImageView;
    QPointer<platform::ui::ImageView> m_selectedBackgroundImageView;
};
