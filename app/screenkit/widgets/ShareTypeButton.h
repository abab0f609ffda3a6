#pragma once

#include "platform/views/Button.h"

#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

namespace platform::ui {
class ActionSheet;
class ActionSheetDelegate;
class ImageView;
} // namespace platform::ui

// The button of the log screens that shows who may see a log in the
// community feed (Friends, Public or Private) as a white icon and label, with
// the "Share with" sheet that changes the choice and the stored value of each
// choice.
class ShareTypeButton : public platform::ui::Button
{
    Q_OBJECT
public:
    enum Type : unsigned { Friends = 0, Public = 1, Private = 2 };
    static inline const QString kSheetTitle = QStringLiteral("Share with");

    explicit ShareTypeButton(QWidget *parent);

    // The type's icon and label; a type past Private shows neither.
    void showType(unsigned type);
    // The icon `iconX` from the left edge, the label after it to the right
    // edge, for the button's present width.
    void layOutContent(int iconX);

    platform::ui::ImageView *imageView() const { return m_imageView; }
    QLabel *label() const { return m_label; }

    // "FRIENDS", "PUBLIC" and "PRIVATE"; empty past Private.
    static QString visibilityFor(unsigned type);
    // "Friends", "Public" and "Private"; empty past Private.
    static QString labelFor(unsigned type);
    // "PUBLIC" Public, "PRIVATE" Private, anything else (also none) Friends.
    static unsigned typeForVisibility(const QString &visibility);

    // The sheet over `view`: Public, Friends, Private and Cancel.
    static void showSheet(platform::ui::ActionSheetDelegate *delegate, QWidget *view);
    // The type the sheet's button chose; none for Cancel.
    static std::optional<unsigned> typeForSheetButton(const platform::ui::ActionSheet &sheet, int buttonIndex);

private:
    QPointer<platform::ui::ImageView> m_imageView;
    QPointer<QLabel> m_label;
};
