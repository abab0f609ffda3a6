#pragma once

#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/tables/TableViewCell.h"

// A table row holding one tappable line (names in it open profiles through
// the label's handler). No screen makes one today; it is kept for layouts
// that list high fives as a sentence.
class HighFiveViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("HighFiveViewCell");

    explicit HighFiveViewCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                              QWidget *parent = nullptr);

    TapLinkLabel *highFiveLbl() const { return m_highFiveLbl; }

protected:
    void layoutSubviews() override;

private:
    TapLinkLabel *m_highFiveLbl = nullptr;
};
