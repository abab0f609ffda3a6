#pragma once

#include "app/features/settings/forms/SlidingModalViewController.h"

#include "platform/views/PickerView.h"

#include <QPointer>
#include <QStringList>

class FieldNavigationBar;

namespace platform::ui {
class TextField;
}

// Told how the user left a list panel, with the panel's text input and the
// chosen entry.
class ListEntryViewControllerDelegate
{
public:
    virtual ~ListEntryViewControllerDelegate() = default;
    virtual void listEntryDidDismissForField(platform::ui::TextField *field, const QString &value) {}
    virtual void listEntryDidGetRequestForNextForField(platform::ui::TextField *field, const QString &value) {}
    virtual void listEntryDidGetRequestForPreviousForField(platform::ui::TextField *field,
                                                           const QString &value) {}
};

// The sliding panel of list fields: one wheel of the field's choices,
// starting on the field's current text.
class ListEntryViewController : public SlidingModalViewController,
                                private platform::ui::PickerViewDataSource,
                                private platform::ui::PickerViewDelegate
{
public:
    static constexpr int kWheelHeight = 216;

    ListEntryViewController();
    ~ListEntryViewController() override;

    void setDelegate(ListEntryViewControllerDelegate *delegate) { m_delegate = delegate; }
    platform::ui::TextField *associatedField() const { return m_associatedField; }
    void setAssociatedField(platform::ui::TextField *field) { m_associatedField = field; }

    QStringList values() const { return m_values; }
    void setValues(const QStringList &values);
    bool showFieldNavigationControls() const { return m_showNavigation; }
    void setShowFieldNavigationControls(bool show) { m_showNavigation = show; }

    // Rebuilt at every show.
    FieldNavigationBar *toolbar() const;
    platform::ui::PickerView *listPicker();

    void showModal() override;
    void closeView();
    void changeField(int segment);

    // Exact equality; -1 when absent.
    int indexForValue(const QString &value) const { return int(m_values.indexOf(value)); }
    // The entry at the wheel's row; empty without entries.
    QString currentValue();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfComponentsInPickerView(platform::ui::PickerView &) override { return 1; }
    int numberOfRowsInComponent(platform::ui::PickerView &, int) override { return int(m_values.size()); }
    QString titleForRow(platform::ui::PickerView &, int row, int) override { return m_values.value(row); }

    void buildToolbar();

    ListEntryViewControllerDelegate *m_delegate = nullptr;
    QPointer<platform::ui::TextField> m_associatedField;
    QStringList m_values;
    bool m_showNavigation = true;
    QPointer<FieldNavigationBar> m_toolbar;
    // Guarded: the window may delete a shown panel's view first.
    QPointer<platform::ui::PickerView> m_listPicker;
};
