#pragma once

#include "platform/tables/TableViewHeaderFooterView.h"

// The header of a week of the Log tab: a coloured marker bar and the title,
// over a background that takes the pinned colour while the header is
// pinned. Its views are found by tag; the screen sets the title, the bar
// colour and the background.
class LogListSectionHeaderView : public platform::ui::TableViewHeaderFooterView
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("LogListSectionHeaderView");
    static constexpr int kBackgroundTag = 8888;
    static constexpr int kContainerTag = 6666;
    static constexpr int kMarkerTag = 9999;
    static constexpr int kTitleTag = 7777;
    static constexpr int kHeight = 33;

    explicit LogListSectionHeaderView(const QString &reuseIdentifier, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setMarkerColor(const QColor &color);
    void setHeaderBackgroundColor(const QColor &color);
    QColor headerBackgroundColor() const;
};
