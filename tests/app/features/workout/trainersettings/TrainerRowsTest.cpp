/*
 * Checks two kinds of trainer row and the redraw of a screen when the trainer's look changes, with
 * the shared TrainerManager as the source of expected values. Rows are built without a window, so
 * a tick is judged by its visibility relative to its row. The last test sends notifications
 * through the shared centre and counts in a subclass how often the appearance code ran.
 */
#include "tests/app/features/workout/trainersettings/TrainerSettingsTestSupport.h"

#include "app/features/workout/trainersettings/KovaTrainerSettingTableViewCell.h"
#include "app/features/workout/trainersettings/TrainerSkinView.h"

#include "platform/views/ImageView.h"

#include <QLabel>

namespace trainersettings_test {
namespace {

// The opaque pixel nearest the middle of an image's shape, as drawn.
QColor shapeColour(const platform::ui::Image &image)
{
    // Scans row by row from the top left and stops at the first pixel with alpha 255, so
    // half-transparent edge pixels never decide the colour.
    const QImage &bitmap = image.bitmap();
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor colour = bitmap.pixelColor(x, y);
            if (colour.alpha() == 255)
                return colour;
        }
    }
    // An invalid colour, which equals no valid one, when the image is empty or has no fully opaque
    // pixel.
    return {};
}

TEST(TrainerRows, TheSelfContainedRowShowsItsTrainerAndTicksOnlyWhilePressed)
{
    kova::test::resetAppData();
    std::unique_ptr<KovaTrainerSettingTableViewCell> cell(KovaTrainerSettingTableViewCell::instanceFromNib());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), KovaTrainerSettingTableViewCell::resusedIdentifier());
    EXPECT_EQ(KovaTrainerSettingTableViewCell::resusedIdentifier(), QStringLiteral("KovaTrainerSettingTableViewCell"));

    cell->setTrainerType(3);
    const auto trainer = TrainerManager::sharedManager().trainerWithType(3);
    EXPECT_EQ(cell->trainerType(), 3);
    EXPECT_EQ(cell->nameLabel()->text(), trainer->displayName());
    EXPECT_EQ(cell->descriptionLabel()->text(), trainer->trainerDescription());
    EXPECT_FALSE(cell->headerImageView()->image().isNull());
    EXPECT_EQ(shapeColour(cell->tickImageView()->image()), trainer->navHeaderBackgroundColor())
        << "the tick's shape in the trainer's header colour";

    // isVisibleTo asks whether the tick would show if the row did; isVisible would be false
    // throughout, as the row itself is not shown.
    EXPECT_FALSE(cell->tickImageView()->isVisibleTo(cell.get()));
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->tickImageView()->isVisibleTo(cell.get()));
    cell->setHighlighted(false);
    EXPECT_FALSE(cell->tickImageView()->isVisibleTo(cell.get()));

    // The row held trainer 3 before, so an empty name also proves that the old text is cleared.
    cell->setTrainerType(7);
    EXPECT_TRUE(cell->nameLabel()->text().isEmpty()) << "no trainer of that type: an empty row";
}

TEST(TrainerRows, TheListRowShowsTheCheckImageOnlyWhenTold)
{
    TrainerTableViewCell cell(QStringLiteral("SettingsTrainerViewCell"));
    EXPECT_EQ(cell.reuseIdentifier(), QStringLiteral("SettingsTrainerViewCell"));
    EXPECT_FALSE(cell.checkImg()->image().isNull()) << "choose_check resolves";
    EXPECT_FALSE(cell.checkImg()->isVisibleTo(&cell));
    cell.setSelected(true);
    EXPECT_FALSE(cell.isSelected()) << "no selection look of its own";
    cell.showCheck(true);
    EXPECT_TRUE(cell.checkImg()->isVisibleTo(&cell));
    cell.showCheck(false);
    EXPECT_FALSE(cell.checkImg()->isVisibleTo(&cell));
}

// Counts its appearances and whether it was dirty in each.
class SkinnedScreen : public TrainerSkinView
{
public:
    int appearances = 0;
    int dirtyAppearances = 0;

protected:
    void viewWillAppear(bool animated) override
    {
        // The base class goes first, so the mark is read as it stands after the base's own
        // appearance code.
        TrainerSkinView::viewWillAppear(animated);
        ++appearances;
        if (isDirty())
            ++dirtyAppearances;
    }
};

TEST(TrainerSkinViewTest, AReskinRunsTheAppearanceCodeOnceWithTheDirtyMark)
{
    auto screen = std::make_shared<SkinnedScreen>();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.postNotification(TrainerManager::kTrainerReskinNotification);
    EXPECT_EQ(screen->appearances, 0) << "it listens once its view is loaded";

    // Loading the view makes the screen listen but runs no appearance code, so the count of 1
    // below comes from updateSkin alone.
    screen->view();
    EXPECT_FALSE(screen->isDirty());
    TrainerManager::sharedManager().updateSkin();
    EXPECT_EQ(screen->appearances, 1);
    EXPECT_EQ(screen->dirtyAppearances, 1);
    EXPECT_TRUE(screen->isDirty());

    center.postNotification(TrainerManager::kTrainerTypeChangedNotification);
    EXPECT_EQ(screen->appearances, 1) << "only the re-skin notification redraws";

    // Gone screens are no longer told.
    screen.reset();
    center.postNotification(TrainerManager::kTrainerReskinNotification);
}

} // namespace
} // namespace trainersettings_test
