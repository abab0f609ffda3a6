#pragma once

#include "platform/tables/IndexPath.h"
#include "platform/tables/TableViewCell.h"

#include <QLabel>
#include <QPointer>

class FieldTableViewCell;

namespace platform::ui {
class TextField;
}

// What the form screen hears from its rows. Every operation defaults to
// doing nothing.
class FieldTableViewCellDelegate
{
public:
    virtual ~FieldTableViewCellDelegate() = default;
    virtual void fieldBeganEditing(FieldTableViewCell *cell) {}
    virtual void fieldWillBeginSpecialEditing(FieldTableViewCell *cell) {}
    virtual void fieldValueDidChange(FieldTableViewCell *cell) {}
    virtual void fieldFinishedEditing(FieldTableViewCell *cell) {}
    virtual void nextField(FieldTableViewCell *cell) {}
    virtual void previousField(FieldTableViewCell *cell) {}
};

// A form row that shows one field: its name in fieldLabel and its value as
// the row's control shows it. Rows are reused; the form screen sets every
// property again each time it hands a row out.
class FieldTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    FieldTableViewCell(Style style, const QString &reuseIdentifier);

    QString fieldId() const { return m_fieldId; }
    void setFieldId(const QString &id) { m_fieldId = id; }
    platform::ui::IndexPath idxPath() const { return m_idxPath; }
    void setIdxPath(const platform::ui::IndexPath &path) { m_idxPath = path; }
    QLabel *fieldLabel() const { return m_fieldLabel; }
    // Shows the field's name in fieldLabel, with " *" when it is required,
    // and names the row's control by it for screen readers, which read the
    // star as the description "Required".
    void setFieldName(const QString &name, bool required);

    QString fieldValue() const { return m_fieldValue; }
    // Keeps a copy and shows it; each kind of row shows it its own way.
    virtual void setFieldValue(const QString &value);

    // Text rows take the keyboard; date and list rows open a sliding panel.
    bool hasEditView() const { return m_hasEditView; }
    bool hasSpecialEditView() const { return m_hasSpecialEditView; }

    // Not owned; the form screen clears it before it goes.
    FieldTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(FieldTableViewCellDelegate *delegate) { m_delegate = delegate; }

    // Valid rows show their name in the label colour, invalid ones in black.
    void markValid(bool valid);
    // A white band from the row's top left, as wide as the row, down to the
    // label's bottom edge.
    void setShowsLabelBand(bool shows);

    // The row's text input, for rows that have one.
    virtual platform::ui::TextField *editField() const { return nullptr; }
    // The control that shows and takes the row's value.
    virtual QWidget *valueControl() const;

protected:
    void layoutSubviews() override;
    // Places the label and the control of the row.
    virtual void layoutFieldViews();
    // A frameless value input in the value font and colour.
    platform::ui::TextField *makeValueTextField();
    // The frame of a value input beside the label.
    QRect valueFrame() const;

    bool m_hasEditView = false;
    bool m_hasSpecialEditView = false;
    QString m_fieldValue;

private:
    QString m_fieldId;
    platform::ui::IndexPath m_idxPath;
    QLabel *m_fieldLabel = nullptr;
    QWidget *m_labelBand = nullptr;
    FieldTableViewCellDelegate *m_delegate = nullptr;
};
