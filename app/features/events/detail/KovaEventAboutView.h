#pragma once

#include "platform/views/View.h"

#include <QPointer>

class QLabel;
namespace platform::ui {
class AttributedTextView;
}

// The description block: "ABOUT THIS EVENT" over the event's HTML
// description, read as text only (platform::ui::attributedStringFromHtml:
// nothing it names is fetched and nothing runs), with a one-pixel line on
// top and at the bottom. A tapped link opens only as an http(s) address
// (EventWebLink); there is no phone, address or calendar detection. The
// block sizes itself to the text; an empty description hides it at height 0.
class KovaEventAboutView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit KovaEventAboutView(QWidget *parent = nullptr);

    QString about() const { return m_about; }
    // Call once the view has its width.
    void setAbout(const QString &about);

    QLabel *titleLabel();
    platform::ui::AttributedTextView *textView();
    platform::ui::View *lineView() const { return m_lineView; }

private:
    QString m_about;
    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ui::View> m_lineView;
    QPointer<platform::ui::AttributedTextView> m_textView;
};
