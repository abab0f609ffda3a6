/*
 * Draws one trainer row from three image views: a picture, a second picture shown while the row is
 * pressed, and a tick. The constructor creates them and ends with awakeFromNib, layoutSubviews
 * places them at each layout, and the owner of the list fills in the pictures and calls showCheck.
 */
#include "app/features/workout/trainersettings/TrainerTableViewCell.h"

#include "platform/tables/TableView.h"
#include "platform/views/ImageView.h"

using platform::ui::ImageView;

namespace {

constexpr int kCheckSide = 30;
constexpr int kCheckRightMargin = 20;

} // namespace

TrainerTableViewCell::TrainerTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_backgroundImageView = new ImageView(this);
    m_backgroundImageView->setObjectName(QStringLiteral("backgroundImageView"));
    m_selectedBackgroundImageView = new ImageView(this);
    m_selectedBackgroundImageView->setObjectName(QStringLiteral("selectedBackgroundImageView"));
    // Aspect fill can overflow the row, hence the clipping. Lowering puts both pictures beneath
    // the content view, which holds the tick.
    for (ImageView *view : {m_backgroundImageView.data(), m_selectedBackgroundImageView.data()}) {
        view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        view->lower();
    }
    m_selectedBackgroundImageView->hide();
    m_checkImg = new ImageView(contentView());
    m_checkImg->setObjectName(QStringLiteral("checkImg"));
    m_checkImg->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // Called last because it needs m_checkImg to exist; without that view it returns early.
    awakeFromNib();
}

void TrainerTableViewCell::registerWith(platform::ui::TableView *table, const QString &reuseIdentifier)
{
    table->registerCell(reuseIdentifier,
                        [](const QString &identifier) { return new TrainerTableViewCell(identifier); });
}

void TrainerTableViewCell::awakeFromNib()
{
    if (!m_checkImg)
        return;
    m_checkImg->setImage(platform::ui::Image::named(kCheckImageName));
    m_checkImg->hide();
}

void TrainerTableViewCell::setSelected(bool, bool) {}

void TrainerTableViewCell::showCheck(bool show)
{
    if (!m_checkImg)
        return;
    m_checkImg->setVisible(show);
    m_checkImg->update();
    update();
}

void TrainerTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    // The pressed picture follows the highlight alone, so it disappears again when the press ends.
    if (m_selectedBackgroundImageView)
        m_selectedBackgroundImageView->setVisible(highlighted);
}

void TrainerTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    for (ImageView *view : {m_backgroundImageView.data(), m_selectedBackgroundImageView.data()}) {
        if (view)
            view->setGeometry(rect());
    }
    // Centred vertically and 20 from the right edge: a content view of 320 by 100 puts the tick at
    // x 270, y 35.
    if (m_checkImg)
        m_checkImg->setGeometry(contentView()->width() - kCheckSide - kCheckRightMargin,
                                (contentView()->height() - kCheckSide) / 2, kCheckSide, kCheckSide);
}
