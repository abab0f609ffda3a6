#pragma once

#include "app/services/badges/Badge.h"
#include "platform/views/View.h"

#include <QPointer>

#include <functional>

class QLabel;

namespace platform::ui {
class ImageView;
}

// One badge tile ("KovaBadgeView"): the medal, its name and, for a badge
// earned more than once, the count in a round red label. A badge not earned
// shows its medal at 40 % opacity and its name in a paler grey that still
// reads. A click anywhere on the tile calls selectBlock
// with the tile's badge.
class KovaBadgeView : public platform::ui::View
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("KovaBadgeView");
    static constexpr double kNotEarnedAlpha = 0.4;

    explicit KovaBadgeView(QWidget *parent = nullptr);

    BadgePtr badge() const { return m_badge; }
    // Shows the badge; set count first. The same badge again changes nothing.
    void setBadge(const BadgePtr &badge);
    quint64 count() const { return m_count; }
    void setCount(quint64 count) { m_count = count; }
    std::function<void(const BadgePtr &)> selectBlock() const { return m_selectBlock; }
    void setSelectBlock(std::function<void(const BadgePtr &)> block) { m_selectBlock = std::move(block); }

    // "" for a count of at most 1 (label hidden), the count up to 99, "99+".
    static QString numberText(quint64 count);

    platform::ui::ImageView *imageView() const { return m_imageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *numberLabel() const { return m_numberLabel; }
    QWidget *contentView() const { return m_contentView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTile();

    BadgePtr m_badge;
    quint64 m_count = 0;
    std::function<void(const BadgePtr &)> m_selectBlock;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::ImageView *m_imageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPointer<QLabel> m_numberLabel;
};
