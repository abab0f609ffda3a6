#pragma once

#include "platform/tables/TableViewCell.h"
#include "platform/text/AttributedString.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPointer>

// A row of the maker's other apps: the app's picture with rounded corners
// on the left (a tile of its initials until there is one), its name and
// below it its summary (plain text, 12-point system font, 3-point line
// spacing, in the name's colour). Its height follows the summary. Main
// thread only.
class MovaraDotComAppCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("Cell");
    static constexpr int kImageSize = 80;
    static constexpr double kImageCornerRadius = 10;

    explicit MovaraDotComAppCell(const QString &reuseIdentifier = kReuseIdentifier);
    ~MovaraDotComAppCell() override;

    QLabel *title() const { return m_title; }
    platform::ui::ImageView *image() const { return m_image; }
    // The app's picture; without one (its store lookup has not answered, or
    // never will on this desktop) a tile with the initials of `appName`
    // stands in its place.
    void setAppImage(const platform::ui::Image &picture, const QString &appName);
    QLabel *placeholder() const { return m_placeholder; }
    // "MR" for "Movara Races": the first letters of the first two words.
    static QString initialsOf(const QString &appName);
    // The summary as shown.
    const platform::ui::AttributedString &summaryText() const;
    void setSummary(const QString &summary);

    void prepareForReuse() override;
    double preferredHeight(double width) const override;

protected:
    void layoutSubviews() override;

private:
    class SummaryView;

    QPointer<QLabel> m_title;
    QPointer<SummaryView> m_summary;
    QPointer<platform::ui::ImageView> m_image;
    QPointer<QLabel> m_placeholder;
};
