#pragma once

#include "app/services/events/MovaraEvent.h"
#include "platform/text/AttributedString.h"

#include <QWidget>

class QLabel;

// The event box of the race sign-up prompt: the event's month, day and
// year in a column on the left, its name and place beside them. A missing or
// unreadable date shows no date. Texts are plain.
class KovaEventNameView : public QWidget
{
public:
    explicit KovaEventNameView(QWidget *parent = nullptr);

    const MovaraEventPtr &event() const { return m_event; }
    void setEvent(const MovaraEventPtr &event);

    // Month ("Jan" … "Dec", English), day without a leading zero and year
    // of the event's date on three lines, white, the day twice the size of
    // the rest; empty without a valid date.
    static platform::ui::AttributedString dateFromEvent(const MovaraEvent &event);
    // The non-empty ones of city and state, joined with ", ".
    static QString locationFromEvent(const MovaraEvent &event);

    QWidget *contentView() const { return m_contentView; }
    QWidget *dateLabel() const { return m_dateLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *locationLabel() const { return m_locationLabel; }
    const platform::ui::AttributedString &dateText() const { return m_dateText; }
    // The date column's width: 68/375 of the view's width.
    int dateLabelWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    MovaraEventPtr m_event;
    platform::ui::AttributedString m_dateText;
    QWidget *m_contentView = nullptr;
    QWidget *m_dateLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_locationLabel = nullptr;
};
