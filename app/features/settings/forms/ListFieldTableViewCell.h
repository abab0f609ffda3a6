#pragma once

#include "app/features/settings/forms/ListEntryViewController.h"
#include "app/features/settings/forms/FieldTableViewCell.h"

#include "platform/views/TextField.h"

#include <memory>

// A list row: touching its input opens the list panel instead of a
// keyboard. The panel is made on first use and kept; each time it opens it
// gets the row's current choices, so a reused row never offers another
// field's list.
class ListFieldTableViewCell : public FieldTableViewCell,
                               private platform::ui::TextFieldDelegate,
                               private ListEntryViewControllerDelegate
{
    Q_OBJECT

public:
    ListFieldTableViewCell(Style style, const QString &reuseIdentifier);
    ~ListFieldTableViewCell() override;

    platform::ui::TextField *fieldTextField() const { return m_textField; }
    platform::ui::TextField *editField() const override { return m_textField; }
    std::shared_ptr<ListEntryViewController> listEntryVC() const { return m_listEntryVC; }
    QStringList domainValues() const { return m_domainValues; }
    void setListValues(const QStringList &values) { m_domainValues = values; }

    void setFieldValue(const QString &value) override;
    void showListEntryForField(platform::ui::TextField *field);

protected:
    void layoutFieldViews() override;

private:
    bool textFieldShouldBeginEditing(platform::ui::TextField &) override;
    void listEntryDidDismissForField(platform::ui::TextField *field, const QString &value) override;
    void listEntryDidGetRequestForNextForField(platform::ui::TextField *field, const QString &value) override;
    void listEntryDidGetRequestForPreviousForField(platform::ui::TextField *field, const QString &value) override;
    void takeValue(const QString &text);

    platform::ui::TextField *m_textField = nullptr;
    std::shared_ptr<ListEntryViewController> m_listEntryVC;
    QStringList m_domainValues;
};
