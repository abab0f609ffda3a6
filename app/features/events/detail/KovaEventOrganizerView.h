#pragma once

#include "platform/views/View.h"

class QLabel;
namespace platform::ui {
class AttributedTextView;
}

// The organiser block (78 high): the organiser's name and, under it, the
// organiser's web address, which a tap opens when it is an http(s) address
// with a host (EventWebLink); any other text shows as plain text. With
// neither a name nor a link the block is hidden at height 0.
class KovaEventOrganizerView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit KovaEventOrganizerView(QWidget *parent = nullptr);

    QString organizer() const { return m_organizer; }
    void setOrganizer(const QString &organizer);
    QString link() const { return m_link; }
    void setLink(const QString &link);
    void calculateToShow();

    QLabel *organizerLabel() const { return m_organizerLabel; }
    platform::ui::AttributedTextView *textView() const { return m_textView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_organizer;
    QString m_link;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_organizerLabel = nullptr;
    platform::ui::AttributedTextView *m_textView = nullptr;
    platform::ui::View *m_lineView = nullptr;
};
