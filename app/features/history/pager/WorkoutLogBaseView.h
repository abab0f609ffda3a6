#pragma once

#include "app/features/history/pager/LogViewProtocol.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPointer>

namespace platform {
class Timer;
}

// One log's page without the map: distance, time, average pace, the walk
// and run split, calories, the best-log badge with its pop-up text, the
// high-five and comment counts and the message. The views are placed by
// frame for a 320 x 568 page; `statisticsView` is the area the subclass
// fills (the route map). The pager hands it texts and actions; it knows
// nothing of the store. Main thread only.
class WorkoutLogBaseView : public platform::ui::View, public LogViewProtocol
{
    Q_OBJECT
public:
    // The pop-up with the best text stays this long after a tap on the badge.
    static constexpr double kBestTintDuration = 2.0;
    // Design frames (points) of the page's areas.
    static constexpr int kTopSpace = 112;
    static constexpr int kMapHeight = 190;
    static constexpr int kPaceDetailHeight = 132;
    static constexpr int kBottomViewHeight = 92;

    explicit WorkoutLogBaseView(QWidget *parent = nullptr);
    ~WorkoutLogBaseView() override;

    // LogViewProtocol
    void showStatisticInfo(const QVariantMap &info) override;
    void editDistanceButtonClicked(Action action) override { m_editDistanceBtnClickedBlock = std::move(action); }
    void editMessageButtonClicked(Action action) override { m_editMessageBtnClickedBlock = std::move(action); }
    void likeButtonClicked(Action action) override { m_totalLikesBtnClickedBlock = std::move(action); }
    void commentButtonClicked(Action action) override { m_totalCommentsBtnClickedBlock = std::move(action); }
    void showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator>) override {}
    bool isShowingMap() const override { return false; }
    void hideGPSMapView(bool) override {}

    // Interface actions: each runs its stored action, when there is one.
    void bestBadgeClicked();
    void editDistanceBtnClicked();
    void editMessageBtnClicked();
    void likeBtnClicked();
    void commentBtnClicked();

    // Bottom area of height 0 (hidden) or its designed height.
    void hideBottomView(bool hide);

    QWidget *statisticsView() const { return m_statisticsView; }
    QLabel *totalDistanceLabel() const { return m_totalDistanceLabel; }
    QLabel *distanceUnitLabel() const { return m_distanceUnitLabel; }
    QLabel *totaltimeLabel() const { return m_totaltimeLabel; }
    QLabel *caloriesLabel() const { return m_caloriesLabel; }
    QLabel *avgPaceLabel() const { return m_avgPaceLabel; }
    QLabel *avgPaceUnitLabel() const { return m_avgPaceUnitLabel; }
    QLabel *walkDistanceLabel() const { return m_walkDistanceLabel; }
    QLabel *walkPaceLabel() const { return m_walkPaceLabel; }
    QLabel *runDistanceLabel() const { return m_runDistanceLabel; }
    QLabel *runPaceLabel() const { return m_runPaceLabel; }
    QWidget *bestBadgeView() const { return m_bestBadgeView; }
    QWidget *bestTintView() const { return m_bestTintView; }
    QLabel *bestTintLabel() const { return m_bestTintLabel; }
    QLabel *totalLikesNumLabel() const { return m_totalLikesNumLabel; }
    QLabel *totalCommentsNumLabel() const { return m_totalCommentsNumLabel; }
    QLabel *logMessageLabel() const { return m_logMessageLabel; }
    QWidget *bottomView() const { return m_bottomView; }
    platform::ui::Button *editDistanceBtn() const { return m_editDistanceBtn; }
    platform::ui::Button *editMessageBtn() const { return m_editMessageBtn; }
    platform::ui::Button *likeBtn() const { return m_likeBtn; }
    platform::ui::Button *commentBtn() const { return m_commentBtn; }
    platform::ui::Button *bestBadgeBtn() const { return m_bestBadgeBtn; }
    float bottomViewHeight() const { return m_bottomViewHeight; }
    // The bottom area's present height (0 when hidden).
    int bottomViewHeightConstraint() const { return m_bottomViewHeightConstant; }

protected:
    // Places the views for the view's size; the pace detail area starts
    // `paceDetailOffset` points below its resting place.
    virtual void layoutPage();
    void resizeEvent(QResizeEvent *event) override;
    double paceDetailOffset() const { return m_paceDetailOffset; }
    void setPaceDetailOffset(double offset) { m_paceDetailOffset = offset; }
    QRect mapAreaFrame() const;
    // Tab in reading order, from `aboveTheFigures` (a page's own control
    // over the figures) when there is one.
    void orderTabStops(QWidget *aboveTheFigures);

private:
    void build();

    QPointer<QWidget> m_statisticsView;
    QPointer<QWidget> m_paceDetailView;
    QPointer<QLabel> m_totalDistanceLabel, m_distanceUnitLabel, m_totaltimeLabel, m_caloriesLabel;
    QPointer<QLabel> m_avgPaceLabel, m_avgPaceUnitLabel, m_walkDistanceLabel, m_walkPaceLabel;
    QPointer<QLabel> m_runDistanceLabel, m_runPaceLabel;
    QPointer<QLabel> m_timeCaption, m_caloriesCaption, m_paceCaption, m_walkCaption, m_runCaption;
    QPointer<platform::ui::View> m_bestBadgeView;
    QPointer<platform::ui::Button> m_bestBadgeBtn;
    QPointer<platform::ui::View> m_bestTintView;
    QPointer<QLabel> m_bestTintLabel;
    QPointer<platform::ui::View> m_bottomView;
    QPointer<QLabel> m_totalLikesNumLabel, m_totalCommentsNumLabel, m_logMessageLabel;
    QPointer<platform::ui::Button> m_editDistanceBtn, m_editMessageBtn, m_likeBtn, m_commentBtn;
    QPointer<platform::ui::ImageView> m_likeIcon, m_commentIcon;

protected:
    QPointer<platform::ui::ImageView> m_editDistanceImgView;

private:
    Action m_editDistanceBtnClickedBlock, m_editMessageBtnClickedBlock;
    Action m_totalLikesBtnClickedBlock, m_totalCommentsBtnClickedBlock;
    float m_bottomViewHeight = kBottomViewHeight;
    int m_bottomViewHeightConstant = kBottomViewHeight;
    double m_paceDetailOffset = 0;
    std::shared_ptr<platform::Timer> m_tintLabelHideTimer;
};
