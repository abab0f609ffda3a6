#pragma once

#include "platform/tables/TableViewCell.h"

#include <memory>

class ExerciseItem;
class QLabel;

namespace platform::ui {
class ImageView;
}

// One step of the workout preview: the step's picture, its name and its
// duration. The first row (warm-up) has room below its picture, the last
// (cool-down) above it; rows of a repeated block leave room right of the
// duration for the repeat bracket. The duration label carries tag 22, the
// view the bracket lines up with.
class WorkoutDetailTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("WorkoutDetailCell");
    static constexpr int kBracketAnchorTag = 22;
    static constexpr double kImageSide = 24;
    enum RowType { Middle = 0, First = 1, Last = 2 };

    explicit WorkoutDetailTableViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    void showExercise(const std::shared_ptr<ExerciseItem> &step, int type, bool repeatable);
    // Which of the two duration widths is in force.
    void updateConstraintsForRepeat(bool repeatable);
    bool usesRepeatWidth() const { return m_repeatable; }

    // The row height of a row type: the picture with its spacing.
    static double heightForType(int type);

    platform::ui::ImageView *exerciseImgView() const { return m_exerciseImgView; }
    QLabel *exerciseNameLabel() const { return m_exerciseNameLabel; }
    QLabel *exerciseDurationLabel() const { return m_exerciseDurationLabel; }
    double imgTopConstraint() const { return m_imgTop; }
    double imgBottomConstraint() const { return m_imgBottom; }

protected:
    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_exerciseImgView = nullptr;
    QLabel *m_exerciseNameLabel = nullptr;
    QLabel *m_exerciseDurationLabel = nullptr;
    double m_imgTop = 1;
    double m_imgBottom = 1;
    bool m_repeatable = false;
};
