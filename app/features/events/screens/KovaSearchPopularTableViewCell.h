/*
 * Declares a table cell that holds one label, which the search screen fills through searchLabel()
 * for each row.
 */
#pragma once

#include "platform/tables/TableViewCell.h"

#include <QLabel>
#include <QPointer>

// A popular search term row of the event search screen.
class KovaSearchPopularTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // The search screen registers and dequeues the cell under this same identifier.
    static inline const QString kReuseIdentifier = QStringLiteral("kSearchPopularTableViewCell");
    static constexpr double kRowHeight = 44;

    explicit KovaSearchPopularTableViewCell(Style style = Style::Default,
                                            const QString &reuseIdentifier = kReuseIdentifier,
                                            QWidget *parent = nullptr);

    // Owned by the cell's content view, so callers must not delete it.
    QLabel *searchLabel() const { return m_searchLabel; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_searchLabel;
};
