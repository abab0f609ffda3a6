/*
 * Declares a row made of one button, and the interface through which it reports clicks. The form
 * styles the button through button() and sets a delegate, which buttonClicked then calls with the
 * row itself.
 */
#pragma once

#include "platform/tables/TableViewCell.h"

namespace platform::ui {
class Button;
}
class ButtonTableViewCell;

class ButtonTableViewCellDelegate
{
public:
    virtual ~ButtonTableViewCellDelegate() = default;
    // Does nothing unless overridden. The cell is passed so that one delegate can serve several
    // rows and tell them apart.
    virtual void buttonWasClicked(ButtonTableViewCell *cell) {}
};

// A row that is one button (a form's button rows and its continue row).
class ButtonTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    ButtonTableViewCell(Style style, const QString &reuseIdentifier);

    static double displayHeight() { return 44; }
    platform::ui::Button *button() const { return m_button; }
    // Not owned.
    void setDelegate(ButtonTableViewCellDelegate *delegate) { m_delegate = delegate; }
    ButtonTableViewCellDelegate *delegate() const { return m_delegate; }
    void buttonClicked();

protected:
    void layoutSubviews() override;

private:
    platform::ui::Button *m_button = nullptr;
    // A plain pointer that is not cleared by itself: the delegate must outlive the row or be reset
    // to null first.
    ButtonTableViewCellDelegate *m_delegate = nullptr;
};
