#pragma once

#include "app/features/history/statistics/ExerciseStatisticsViewProtocol.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>

// The statistics panel of the post-workout statistics screen: distance with
// its unit and edit button, time, calories (or, without a stored weight, a
// weight button and its text), and the message field. It is a panel made
// from an interface (see ExerciseStatisticGPSView::registerNib); its views
// are outlets, placed by frame for whatever size the screen gives it.
// Main thread only.
class ExerciseStatisticBaseView : public platform::ui::View, public ExerciseStatisticsViewProtocol
{
    Q_OBJECT
public:
    explicit ExerciseStatisticBaseView(QWidget *parent = nullptr);
    ~ExerciseStatisticBaseView() override;

    // ExerciseStatisticsViewProtocol
    QString conmments() const override;
    void showRequireWeightInfo(bool show) override;
    void showStatisticInfo(const QVariantMap &info) override;
    void editDistanceButtonClicked(std::function<void()> block) override;
    void requireWeightButtonClicked(std::function<void()> block) override;

    // Interface actions: run the stored block, if any.
    void editTotalDistanceBtnClicked();
    void requiredWeightBtnClicked();

    // Outlets.
    kovaPlaceHolderTextView *messageTextView() const { return m_messageTextView; }
    QLabel *totalDistanceLabel() const { return m_totalDistanceLabel; }
    QLabel *distanceUnitLabel() const { return m_distanceUnitLabel; }
    QLabel *totaltimeLabel() const { return m_totaltimeLabel; }
    QLabel *caloriesUnitLabel() const { return m_caloriesUnitLabel; }
    QLabel *caloriesLabel() const { return m_caloriesLabel; }
    QLabel *requiredWeightLabel() const { return m_requiredWeightLabel; }
    platform::ui::Button *requiredWeightBtn() const { return m_requiredWeightBtn; }
    // The tap area over the distance and its edit icon.
    platform::ui::Button *editDistanceButton() const { return m_editDistanceButton; }
    platform::ui::ImageView *editDistanceImageView() const { return m_editDistanceImageView; }

    // Top of the statistics under the map area, and the map area's frame,
    // at the panel's present size.
    int statisticsTop() const;
    QRect mapAreaFrame() const;

    static constexpr int kMargin = 10;
    static constexpr int kMessageHeight = 56;
    static constexpr int kStatisticsHeight = 112;
    static constexpr double kMessageCornerRadius = 3.0;

protected:
    // Places every view for the panel's size.
    virtual void layoutPanel();
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStatistics();

    QPointer<kovaPlaceHolderTextView> m_messageTextView;
    // The message last shown from the log.
    QString m_shownMessage;
    QPointer<QLabel> m_totalDistanceLabel;
    QPointer<QLabel> m_distanceUnitLabel;
    QPointer<QLabel> m_totaltimeLabel;
    QPointer<QLabel> m_caloriesUnitLabel;
    QPointer<QLabel> m_caloriesLabel;
    QPointer<QLabel> m_requiredWeightLabel;
    QPointer<platform::ui::Button> m_requiredWeightBtn;
    QPointer<platform::ui::Button> m_editDistanceButton;
    QPointer<platform::ui::ImageView> m_editDistanceImageView;
    QPointer<QLabel> m_distanceCaption;
    QPointer<QLabel> m_timeCaption;
    QPointer<QLabel> m_caloriesCaption;

    std::function<void()> m_editDistancebtnClickedBlock;
    std::function<void()> m_requiredWeightbtnClickedBlock;
};
