#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QPointer>

#include <memory>

class ExerciseItem;
class QLabel;
class WorkoutDetailsModel;

// The workout preview: a view laid over the whole key window (not a
// presented screen) with a white card lined up with the tapped workout
// card, listing the workout's warm-up, block and cool-down. A repeated
// block is listed once with a bracket, "x" and the repeat count beside it.
// The card grows with its rows up to 392/568 of the screen height and
// scrolls beyond. OK or a tap outside the card closes it; the screen and
// its views are kept and reused by the next preview. Main thread only.
class WorkoutDetailViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kBracketLineTag = 33;
    static constexpr int kBracketXTag = 44;
    static constexpr int kBracketCountTag = 55;
    static constexpr double kRowEstimate = 26;

    WorkoutDetailViewController();
    ~WorkoutDetailViewController() override;

    // Lays the preview over the key window and shows workout `index`: the
    // card's top at `cardOriginY` - 18 and its width `width` - 20, centred.
    // An index above 27, or a workout without a model, leaves the previous
    // content as it was.
    void showDetailForWorkout(quint64 index, double cardOriginY, double width);
    // OK and the tap outside the card: the overlay leaves the window.
    void okayBtnClicked();
    void tapGestureRecongnized();
    bool isShowing() const;

    const std::shared_ptr<WorkoutDetailsModel> &detailModel() const { return m_detailModel; }
    platform::ui::View *cardView() const { return m_cardView; }
    platform::ui::TableView *exercisesTableView() const { return m_exercisesTableView; }
    platform::ui::Button *okayBtn() const { return m_okayBtn; }
    QLabel *titleLabel() const { return m_titleLabel; }
    double cardTopPartHeight() const { return m_cardTopPartHeight; }
    double cardBottomPartHeight() const { return m_cardBottomPartHeight; }
    double maxTableViewHeight() const { return m_maxTableViewHeight; }
    double minCardHeight() const { return m_minCardHeight; }
    double tableViewBottomConstraint() const { return m_tableViewBottom; }

    // TableViewDataSource / TableViewDelegate
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void fitCard();
    void layoutCard();
    void drawRepeatBracket();
    // The warm-up row comes first when the workout has one.
    int firstBlockRow() const;
    std::pair<std::shared_ptr<ExerciseItem>, int> stepForRow(int row) const;

    std::shared_ptr<WorkoutDetailsModel> m_detailModel;
    QPointer<QWidget> m_dimView;
    QPointer<platform::ui::View> m_cardView;
    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ui::TableView> m_exercisesTableView;
    QPointer<platform::ui::Button> m_okayBtn;
    double m_cardTopPartHeight = 64;
    double m_cardBottomPartHeight = 80;
    double m_maxTableViewHeight = 248;
    double m_minCardHeight = 255;
    // The card's constraints: top, width, height, and the table's bottom.
    double m_cardTop = 0;
    double m_cardWidth = 0;
    double m_cardHeight = 0;
    double m_tableViewBottom = -20;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
