#pragma once

#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/Button.h"
#include "platform/views/PickerView.h"

#include <QLabel>
#include <QPointer>

#include <cstdint>
#include <memory>

// The body-weight editor: the weight in the display unit as a whole number
// over three wheels of digits. Turning a wheel changes only the number;
// Save stores it in pounds, unrounded, and leaves. Its modes ("type"):
// 0 after the onboarding (root of a presented navigation controller, with
// "Skip", which leaves without storing), 1 from the settings and 2 from a
// finished workout's statistics (pushed, with a bar of its own and the
// navigation bar hidden; leaving mode 1 shows the navigation bar again,
// mode 2 leaves it hidden for the statistics screen). Registered in the
// storyboard registry as the weight question's screen. Main thread only.
class EditWeightViewcontroller : public KovaTrainerBackgroundViewController,
                                 private platform::ui::PickerViewDataSource,
                                 private platform::ui::PickerViewDelegate
{
    Q_OBJECT
    // Callers that only know a ViewController set the mode by name.
    Q_PROPERTY(int type READ type WRITE setType)

public:
    enum Type : std::int32_t { Onboarding = 0, Settings = 1, Statistics = 2 };
    static inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
    static inline const QString kIdentifier = QStringLiteral("EditWeightViewcontroller");

    EditWeightViewcontroller() = default;
    explicit EditWeightViewcontroller(std::int32_t type) : m_type(type) {}
    ~EditWeightViewcontroller() override;

    // Registers mode 0 under kStoryboard / kIdentifier, replacing the
    // placeholder of the weight question.
    static void registerInStoryboard();

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

    QLabel *onboardTintLabel() const { return m_onboardTintLabel; }
    QLabel *settingsTintLabel() const { return m_settingsTintLabel; }
    platform::ui::Button *saveBtn() const { return m_saveBtn; }
    QPushButton *backButton() const;
    QLabel *weightNumberLabel() const { return m_weightNumberLabel; }
    QLabel *unitTextLabel() const { return m_unitTextLabel; }
    platform::ui::PickerView *weightPickerView() const { return m_weightPickerView; }
    platform::ui::NavigationBar *customNavgationbar() const { return m_customNavgationbar; }

    void updateUIForType(int type);
    void updateCustomNavigationBar();
    void back();
    void saveButtonClicked();
    void skip();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfComponentsInPickerView(platform::ui::PickerView &pickerView) override;
    int numberOfRowsInComponent(platform::ui::PickerView &pickerView, int component) override;
    QString titleForRow(platform::ui::PickerView &pickerView, int row, int component) override;
    void didSelectRow(platform::ui::PickerView &pickerView, int row, int component) override;

    bool usesOwnBar() const { return m_type == Settings || m_type == Statistics; }
    void leave();

    std::int32_t m_type = Onboarding;
    QPointer<QLabel> m_onboardTintLabel;
    QPointer<QLabel> m_settingsTintLabel;
    QPointer<platform::ui::Button> m_saveBtn;
    QPointer<QLabel> m_weightNumberLabel;
    QPointer<QLabel> m_unitTextLabel;
    QPointer<platform::ui::PickerView> m_weightPickerView;
    QPointer<platform::ui::NavigationBar> m_customNavgationbar;
    platform::ui::NavigationItem m_ownBarItem;
    QPointer<platform::ui::NavigationController> m_navigation;
    double m_navBarTop = 0;
};
