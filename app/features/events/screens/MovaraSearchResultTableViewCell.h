#pragma once

#include "app/services/events/MovaraEvent.h"

#include "platform/tables/TableViewCell.h"

#include <QLabel>
#include <QPointer>

namespace platform::ui {
class View;
class ImageView;
}

// One race of the event lists: a date block (month, day, year on three
// lines), the name cut at two lines and the place. Open registrations are
// drawn in blue on green, closed ones in grey. An event without a readable
// date leaves the date block empty. Server texts are plain text.
class MovaraSearchResultTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("ResultCell");
    static constexpr double kRowHeight = 98;
    static constexpr int kTitleMaxHeight = 43;

    explicit MovaraSearchResultTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier,
                                             QWidget *parent = nullptr);

    MovaraEventPtr event() const { return m_event; }
    // Fills the cell; the same event again changes nothing.
    void setEvent(const MovaraEventPtr &event);
    void setHighlighted(bool highlighted, bool animated = false) override;

    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *locationLabel() const { return m_locationLabel; }
    platform::ui::View *bgView() const { return m_bgView; }

    static QColor textColor(bool open);
    static QColor dateBackgroundColor(bool open);

protected:
    void layoutSubviews() override;

private:
    void applyDateBackground();

    MovaraEventPtr m_event;
    QPointer<platform::ui::View> m_bgView;
    QPointer<QLabel> m_dateLabel;
    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ui::ImageView> m_locationImageView;
    QPointer<QLabel> m_locationLabel;
};
