#pragma once

#include "platform/tables/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

// A recent search row of the event search screen: the text and a delete
// button that runs the row's delete block.
class KovaHistoryTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("kHistoryTableViewCell");
    static constexpr double kRowHeight = 48;

    explicit KovaHistoryTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier,
                                      QWidget *parent = nullptr);

    QLabel *historyLabel() const { return m_historyLabel; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    void setDeleteBlock(std::function<void()> block) { m_deleteBlock = std::move(block); }
    void didClickDeleteButton();

protected:
    void layoutSubviews() override;

private:
    std::function<void()> m_deleteBlock;
    QPointer<QLabel> m_historyLabel;
    QPointer<QPushButton> m_deleteButton;
};
