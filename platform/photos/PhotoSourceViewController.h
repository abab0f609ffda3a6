#pragma once

#include "platform/photos/DesktopImagePickerController.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <QFileDialog>
class QPushButton;

namespace platform::photos {

class CameraSession;
class CameraViewfinder;

// The screen of one pick: a page behind the desktop's file dialog of
// pictures, a window of its own, or a viewfinder with "Cancel" and
// "Take Photo" under it. Reports one choice to
// its picker and waits there until the picker dismisses it.
//
// The viewfinder shows at once and says "Starting the camera..." while the
// camera is looked for and started off the main thread (CameraSession);
// "Take Photo" is enabled once the camera can take one. When no camera is
// found the pick ends as the picker's "no camera".
class PhotoSourceViewController : public platform::ui::ViewController
{
    Q_OBJECT
public:
    PhotoSourceViewController(std::weak_ptr<DesktopImagePickerController> picker, ImagePickerControllerSourceType type,
                              DesktopImagePickerController::Chooser testChooser);
    ~PhotoSourceViewController() override;

    ImagePickerControllerSourceType sourceType() const { return m_type; }
    QFileDialog *fileDialog() const { return m_fileDialog; }
    QPushButton *takePhotoButton() const { return m_takePhoto; }
    QPushButton *cancelButton() const { return m_cancel; }
    CameraViewfinder *viewfinder() const { return m_viewfinder; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void report(const DesktopImagePickerController::Choice &choice);
    void buildLibrary();
    void buildCamera();

    std::weak_ptr<DesktopImagePickerController> m_picker;
    ImagePickerControllerSourceType m_type;
    DesktopImagePickerController::Chooser m_testChooser;
    bool m_reported = false;
    QPointer<QFileDialog> m_fileDialog;
    CameraViewfinder *m_viewfinder = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_takePhoto = nullptr;
    CameraSession *m_camera = nullptr;
};

} // namespace platform::photos
