/*
 * Declares a table cell that holds a single tappable label and passes a tap on its link to a block
 * supplied by the owner.
 */
#pragma once

#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/tables/TableViewCell.h"

#include <QPointer>

#include <functional>

// The Friends page's row while signed out: its words "Sign In" start the
// sign-in.
class KovaCommunityNotLoginTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("KovaCommunityNotLoginTableViewCell");
    // The constructor styles this text by fixed character positions, so the wording and those
    // ranges must change together.
    static inline const QString kText = QStringLiteral("You need to Sign In to view posts of Friends.");

    explicit KovaCommunityNotLoginTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                                                QWidget *parent = nullptr);
    TapLinkLabel *signInLabel() const { return m_signInLabel; }
    // Optional: with no block set, tapping the link does nothing.
    void setSignInBlock(std::function<void()> block) { m_signInBlock = std::move(block); }

protected:
    void layoutSubviews() override;

private:
    QPointer<TapLinkLabel> m_signInLabel;
    std::function<void()> m_signInBlock;
};
