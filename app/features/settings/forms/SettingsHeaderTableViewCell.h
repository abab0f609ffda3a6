#pragma once

#include "platform/tables/TableViewCell.h"

#include <QLabel>

// The first row of a settings or form section: the section's title, over
// either a full background or, below a gap, a partial one with a separator
// line on top.
class SettingsHeaderTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr int kGap = 20;

    SettingsHeaderTableViewCell(Style style, const QString &reuseIdentifier);

    QWidget *fullBgView() const { return m_fullBgView; }
    QWidget *partialBgView() const { return m_partialBgView; }
    QWidget *seperatorView() const { return m_seperatorView; }
    QLabel *titleLabel() const { return m_titleLabel; }

    // YES shows the partial background and the separator and hides the full
    // background; NO the reverse.
    void showTitle(const QString &title, bool withTopSeperatorCell);

protected:
    void layoutSubviews() override;

private:
    QWidget *m_fullBgView = nullptr;
    QWidget *m_partialBgView = nullptr;
    QWidget *m_seperatorView = nullptr;
    QLabel *m_titleLabel = nullptr;
};
