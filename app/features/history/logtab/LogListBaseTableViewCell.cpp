/*
 * Base of the Log tab's rows: it keeps the row's model and lets the subclass fill its views
 * through didSetLogListModel(). It also rounds corners for the subclasses, unless the device
 * counts as old, an answer worked out once and then shared by all rows.
 */
#include "app/features/history/logtab/LogListBaseTableViewCell.h"

#include "app/features/history/logtab/KovaLogListModel.h"
#include "platform/app/Device.h"
#include "platform/views/CornerMask.h"

#include <QStringList>

#include <optional>

namespace {
// Empty means not determined yet, which differs from a stored false.
std::optional<bool> &oldDeviceFlag()
{
    static std::optional<bool> flag;
    return flag;
}
} // namespace

LogListBaseTableViewCell::LogListBaseTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::ui::TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    isOldDevice(); // computed when the first row of the family is made
}

void LogListBaseTableViewCell::setLogListModel(std::shared_ptr<KovaLogListModel> model)
{
    // Stored before the hook runs, because the subclasses read it back through logListModel().
    m_logListModel = std::move(model);
    didSetLogListModel();
}

void LogListBaseTableViewCell::updateCellRoundingCorners(unsigned corners)
{
    if (isOldDevice())
        return;
    platform::ui::CornerMask::setRoundedCorners(this, corners, QSizeF(5, 5));
}

bool LogListBaseTableViewCell::isOldDeviceIdentifier(const QString &identifier)
{
    // "iPhone6,1" leaves "6" after the first six characters and is old; "iPhone7,2" is not.
    // "iPad4,1" has only five characters before the comma and is refused.
    const QStringList parts = identifier.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    const QString &model = parts.first();
    if (model.size() < 6 || !model.contains(QStringLiteral("iPhone")))
        return false;
    // The integer value of what follows the first six characters, as the
    // leading digits read (0 when there are none).
    const QString rest = model.mid(6);
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    // toInt() returns 0 for a number too large for int, which then counts as old.
    const int generation = digits == 0 ? 0 : rest.left(digits).toInt();
    return generation <= 6;
}

bool LogListBaseTableViewCell::isOldDevice()
{
    auto &flag = oldDeviceFlag();
    if (!flag)
        flag = isOldDeviceIdentifier(platform::Device::modelIdentifier());
    return *flag;
}

void LogListBaseTableViewCell::resetOldDeviceFlag()
{
    oldDeviceFlag().reset();
}
