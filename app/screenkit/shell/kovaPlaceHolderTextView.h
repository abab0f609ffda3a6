#pragma once

#include <QColor>
#include "platform/views/TextView.h"
#include <QString>

class QLabel;

// A text view (its delegate may refuse any edit) that shows a placeholder
// while it is empty. The
// placeholder fades in and out over 0.25 s as the text becomes empty or not,
// whether the user types or code sets the text. It is drawn in the
// placeholder colour whatever text colour a style sheet gives the field or
// the screen, at the field's top left however its text was scrolled.
class kovaPlaceHolderTextView : public platform::ui::TextView
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderTag = 999;

    explicit kovaPlaceHolderTextView(QWidget *parent = nullptr);
    kovaPlaceHolderTextView(const QRect &frame, QWidget *parent);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    // Created at the first drawing with a placeholder; null until then.
    QLabel *placeHolderLabel() const { return m_placeHolderLabel; }

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

public slots:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void preparePlaceholder();
    void applyPlaceholderColor();

    QString m_placeholder;
    QColor m_placeholderColor;
    QLabel *m_placeHolderLabel = nullptr;
    bool m_fading = false;
};
