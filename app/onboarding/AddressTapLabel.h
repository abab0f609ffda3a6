#pragma once

#include "platform/text/AttributedString.h"
#include "platform/views/View.h"

#include <QTextDocument>

#include <functional>

// A label of attributed text, wrapped to its width, where a tap on one range
// of characters (an address in the text) runs an action. Nothing highlights
// while pressed. The text is always shown as plain text.
class AddressTapLabel : public platform::ui::View
{
    Q_OBJECT

public:
    explicit AddressTapLabel(QWidget *parent = nullptr);

    const platform::ui::AttributedString &attributedText() const { return m_text; }
    void setAttributedText(const platform::ui::AttributedString &text);

    // The range a tap answers to and what it does.
    void setTapAction(platform::ui::TextRange range, std::function<void()> action);
    platform::ui::TextRange tapRange() const { return m_tapRange; }

    // The index of the character under `point`, -1 when there is none.
    int characterIndexAt(const QPointF &point) const;

protected:
    void drawContent(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool inTapRange(const QPointF &point) const;

    platform::ui::AttributedString m_text;
    QTextDocument m_document;
    platform::ui::TextRange m_tapRange;
    std::function<void()> m_action;
    bool m_pressedInRange = false;
};
