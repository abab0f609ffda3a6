/*
 * Extends the base card by overriding the step that fills it and the two hooks for its middle
 * part, while the rest of the card stays with the base class.
 */
#pragma once

#include "app/features/community/screens/PostCell.h"

// A finished workout: its name and the distance, time and pace.
class WorkoutPostCell : public PostCell
{
    Q_OBJECT
public:
    explicit WorkoutPostCell(Style style = Style::Default, const QString &reuseIdentifier = kWorkoutPostCell,
                             QWidget *parent = nullptr);

    void setFeedPost(const std::shared_ptr<FeedPostData> &post) override;

    QLabel *workoutNameLabel() const { return m_workoutNameLabel; }
    TapLinkLabel *distanceValueLabel() const { return m_distanceValueLabel; }
    QLabel *timeValueLabel() const { return m_timeValueLabel; }
    TapLinkLabel *paceValueLabel() const { return m_paceValueLabel; }

protected:
    // The result is the same for any width, since the rows inside are fixed.
    double postViewHeight(double width) const override;
    void layoutPostView(const QSize &size) override;

private:
    // Created once in the constructor as children of postView(), which owns them, and refilled for
    // each post.
    QLabel *m_workoutNameLabel = nullptr;
    TapLinkLabel *m_distanceValueLabel = nullptr;
    QLabel *m_timeValueLabel = nullptr;
    TapLinkLabel *m_paceValueLabel = nullptr;
};
