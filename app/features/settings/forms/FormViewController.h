#pragma once

#include "app/features/settings/forms/ButtonTableViewCell.h"
#include "app/features/settings/forms/FieldTableViewCell.h"
#include "app/features/settings/forms/Form.h"

#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>

#include <memory>

class FieldNavigationBar;
class UserNetworkHelper;

namespace platform::ui {
class TableView;
class TextField;
}

// What a form screen tells its owner. The screen answers all four itself
// and is its own delegate while shown, so a subclass takes part by
// overriding them.
class FormViewControllerDelegate
{
public:
    virtual ~FormViewControllerDelegate() = default;
    virtual void fieldChanged(const QString &fieldId, const QString &value) {}
    virtual void formCancelled() {}
    virtual void formCompleted(const std::shared_ptr<Form> &form, const QString &action) {}
    virtual void reconnectDevice() {}
};

// The app's data-entry screen: a form as a table of rows, one section per
// form section and a continue row at the end (unless continueButtonText is
// empty). Previous and Next move between rows, skipping the header rows at
// section starts; Continue validates the whole form. An image row lets the
// user take or choose a photo, crop it square and upload it as the
// signed-in user's avatar through networkHelper.
class FormViewController : public platform::ui::ViewController,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public FieldTableViewCellDelegate,
                           public ButtonTableViewCellDelegate,
                           public FormViewControllerDelegate
{
    Q_OBJECT

public:
    static constexpr int kAvatarSize = 200;

    FormViewController();
    ~FormViewController() override;

    std::shared_ptr<Form> form() const { return m_form; }
    void setForm(std::shared_ptr<Form> form) { m_form = std::move(form); }
    platform::ui::TableView *formTableView();
    platform::ui::TextField *hiddenTextField() const { return m_hiddenTextField; }
    FieldNavigationBar *accessoryView() const { return m_accessoryView; }
    FieldTableViewCell *currentCell() const { return m_currentCell; }
    FieldTableViewCell *currentSpecialEntryCell() const { return m_currentSpecialEntryCell; }
    QString continueButtonText() const { return m_continueButtonText; }
    void setContinueButtonText(const QString &text) { m_continueButtonText = text; }
    bool validateOnContinue() const { return m_validateOnContinue; }
    void setValidateOnContinue(bool validate) { m_validateOnContinue = validate; }
    // The cropped picture being uploaded.
    QImage imageView() const { return m_imageView; }
    std::shared_ptr<FormViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<FormViewControllerDelegate> &delegate) { m_delegate = delegate; }
    std::shared_ptr<UserNetworkHelper> networkHelper() const { return m_networkHelper; }
    void setNetworkHelper(std::shared_ptr<UserNetworkHelper> helper) { m_networkHelper = std::move(helper); }

    void setValue(const QString &value, const QString &fieldId);
    void refreshDisplay();
    void scrollToTablePosition(float offset);
    void hideKeyboard();
    void doneEditing();
    void cancelChanges();
    void markCellValid(FieldTableViewCell *cell);
    void markCellInvalid(FieldTableViewCell *cell);
    void makeAddressFieldLabelsRequired();
    void makeAddressFieldLabelsNotRequired();
    // Validates every field (rollups by their sub-fields); on a failure shows
    // what to correct and answers false.
    bool validateForm();
    void uploadPictureToServer();
    static QImage imageWithImage(const QImage &image, const QSize &size);
    // The crop screen's confirmed square.
    void cropDidCropToImage(const QImage &image);

    // FieldTableViewCellDelegate
    void fieldBeganEditing(FieldTableViewCell *cell) override;
    void fieldWillBeginSpecialEditing(FieldTableViewCell *cell) override;
    void fieldValueDidChange(FieldTableViewCell *cell) override;
    void fieldFinishedEditing(FieldTableViewCell *cell) override;
    void nextField(FieldTableViewCell *cell) override;
    void previousField(FieldTableViewCell *cell) override;
    // ButtonTableViewCellDelegate
    void buttonWasClicked(ButtonTableViewCell *cell) override;
    // FormViewControllerDelegate defaults
    void fieldChanged(const QString &fieldId, const QString &value) override;
    void formCancelled() override;
    void formCompleted(const std::shared_ptr<Form> &form, const QString &action) override;

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(platform::ui::TableView *) override;
    int numberOfRowsInSection(platform::ui::TableView *, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *,
                                                       const platform::ui::IndexPath &indexPath) override;
    QString titleForFooterInSection(platform::ui::TableView *, int section) override;
    double heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *, int) override { return 0; }
    void willDisplayCell(platform::ui::TableView *, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Hooks for subclasses; they do nothing here.
    virtual void formActionTaken(const QString &action) {}
    virtual void layoutViewToAccommodateKeyboard(FieldTableViewCell *cell) {}
    virtual void layoutViewToAccommodateSpecialEntry(FieldTableViewCell *cell) {}
    virtual void restoreFullsizeView() {}

private:
    void setupAccessoryView();
    void changeField(int segment);
    void moveFocus(FieldTableViewCell *from, bool forward);
    void updateSeperatorForCell(platform::ui::TableViewCell *cell, const platform::ui::IndexPath &indexPath);
    bool isContinueSection(int section) const;
    int formSectionCount() const;
    void showPhotoSheet();
    void choosePhoto(bool camera);
    void setAddressLabels(bool required);

    std::shared_ptr<Form> m_form;
    QPointer<platform::ui::TableView> m_formTableView;
    platform::ui::TextField *m_hiddenTextField = nullptr;
    QPointer<FieldNavigationBar> m_accessoryView;
    QPointer<FieldTableViewCell> m_currentCell;
    QPointer<FieldTableViewCell> m_currentSpecialEntryCell;
    QString m_continueButtonText = QStringLiteral("Continue");
    bool m_validateOnContinue = true;
    QImage m_imageView;
    std::weak_ptr<FormViewControllerDelegate> m_delegate;
    std::shared_ptr<UserNetworkHelper> m_networkHelper;
    bool m_inTransition = false;
    bool m_hidingKeyboard = false;
};
