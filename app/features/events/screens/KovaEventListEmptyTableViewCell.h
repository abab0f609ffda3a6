#pragma once

#include "platform/tables/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace platform::ui {
class ImageView;
}

// The one row of an empty or offline Favorites page, and of an All page
// left without races by an offline or failed read: a tip, and for the
// offline and failure tips a picture and a reload button.
class KovaEventListEmptyTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("KovaEventListEmptyTableViewCell");
    static constexpr double kRowHeight = 335;

    explicit KovaEventListEmptyTableViewCell(Style style = Style::Default,
                                             const QString &reuseIdentifier = kReuseIdentifier,
                                             QWidget *parent = nullptr);

    bool onlyShowLabel() const { return m_onlyShowLabel; }
    // YES hides the reload button and the picture.
    void setOnlyShowLabel(bool onlyShowLabel);
    void setReloadBlock(std::function<void()> block) { m_reloadBlock = std::move(block); }

    QLabel *tipsLabel() const { return m_tipsLabel; }
    QPushButton *reloadButton() const { return m_reloadButton; }
    platform::ui::ImageView *tipsImageView() const { return m_tipsImageView; }

protected:
    void layoutSubviews() override;

private:
    void didClickReloadButton();

    bool m_onlyShowLabel = false;
    std::function<void()> m_reloadBlock;
    QPointer<platform::ui::ImageView> m_tipsImageView;
    QPointer<QLabel> m_tipsLabel;
    QPointer<QPushButton> m_reloadButton;
};
