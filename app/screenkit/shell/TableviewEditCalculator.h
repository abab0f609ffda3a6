#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>

namespace platform::ui {
class TableView;
}

// Records the keyboard's height against a table's height, for screens that
// want to keep an edited row above the keyboard. Nothing registers it for
// keyboard notifications yet; a screen that does passes them on to
// keyboardWillChangeFrame().
class TableviewEditCalculator
{
public:
    // The keyboard frame-change notification and the key of its end frame
    // (a QRectF in window coordinates) in the user info.
    static inline const QString kKeyboardWillChangeFrameNotification =
        QStringLiteral("KeyboardWillChangeFrameNotification");
    static inline const QString kKeyboardFrameEndUserInfoKey = QStringLiteral("KeyboardFrameEndUserInfoKey");

    explicit TableviewEditCalculator(platform::ui::TableView *tableView);

    // The table, while it exists (the table's parent owns it).
    platform::ui::TableView *tableView() const { return m_tableView; }
    double originalHeight() const { return m_originalHeight; }
    double keyboardHeight() const { return m_keyboardHeight; }
    double tableViewHeight() const { return m_tableViewHeight; }
    double tableViewContentOffsetY() const { return m_tableViewContentOffsetY; }

    // The first call records the table's height before any keyboard; every
    // call records the keyboard's end height.
    void keyboardWillChangeFrame(const platform::Notification &notification);
    // Reserved for scrolling an edited cell into view; does nothing yet.
    void recalculateForCell(QWidget *cell, double keyboardHeight);

private:
    QPointer<platform::ui::TableView> m_tableView;
    bool m_recordedOriginalHeight = false;
    double m_originalHeight = 0.0;
    double m_keyboardHeight = 0.0;
    double m_tableViewHeight = 0.0;
    double m_tableViewContentOffsetY = 0.0;
};
