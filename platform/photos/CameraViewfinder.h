#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace platform::photos {

// What the camera sees, fitted into the widget on black; until the first
// picture a line says what is going on ("Starting the camera...").
class CameraViewfinder : public QWidget
{
    Q_OBJECT
public:
    explicit CameraViewfinder(QWidget *parent = nullptr);

    void showPicture(const QImage &picture);
    void showMessage(const QString &message);

    QLabel *messageLabel() const { return m_message; }
    bool showsPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
    QLabel *m_message = nullptr;
};

} // namespace platform::photos
