/*
 * Splits a workout's flat list of steps into warm-up, block and cool-down, and finds out whether
 * the block is one group run several times. initWithWorkout does the grouping, with copiesOf and
 * sameStep deciding whether the steps really repeat. The remaining static functions turn a single
 * step into the texts and picture of a row; they accept a missing step and return an empty result
 * for it.
 */
#include "app/features/workout/tab/WorkoutDetailsModel.h"

#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/WorkoutItem.h"
#include "platform/views/Image.h"

namespace {

const QString kWarmUpName = QStringLiteral("WARM UP!");

// How many whole copies of `group` make up `rest`; 0 when `rest` is not
// made of whole copies only (or is empty).
qsizetype copiesOf(const QList<WorkoutDetailsModel::Step> &group, const QList<WorkoutDetailsModel::Step> &rest)
{
    if (group.isEmpty() || rest.isEmpty() || rest.size() % group.size() != 0)
        return 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        // The modulo walks the group again for each copy: with the group A B, the rest A B A B
        // counts as 2 copies.
        if (!WorkoutDetailsModel::sameStep(rest.at(i), group.at(i % group.size())))
            return 0;
    }
    return rest.size() / group.size();
}

} // namespace

bool WorkoutDetailsModel::sameStep(const Step &a, const Step &b)
{
    // Two missing steps count as the same; a missing step never equals a present one.
    if (!a || !b)
        return a == b;
    return a->exerciseName() == b->exerciseName() && a->exerciseDurationSeconds() == b->exerciseDurationSeconds();
}

std::shared_ptr<WorkoutDetailsModel> WorkoutDetailsModel::initWithWorkout(const std::shared_ptr<WorkoutItem> &workout)
{
    if (!workout)
        return nullptr;
    const QList<Step> steps = workout->exerciseItems();
    const qsizetype n = steps.size();
    if (n < 2)
        return nullptr;

    auto model = std::make_shared<WorkoutDetailsModel>();
    model->m_coolDown = steps.at(n - 1);
    // The block starts after the warm-up; without one, after the lead-in.
    qsizetype first = 1;
    // Stops before the last step, which is already the cool-down. Steps ahead of a warm-up found
    // later in the list end up in no part of the model.
    for (qsizetype k = 0; k < n - 1; ++k) {
        if (steps.at(k) && steps.at(k)->exerciseName() == kWarmUpName) {
            model->m_warmUp = steps.at(k);
            first = k + 1;
            break;
        }
    }
    // The length is 0 when nothing lies between, and is kept from going negative because mid()
    // takes -1 as "up to the end".
    const QList<Step> middle = steps.mid(first, std::max<qsizetype>(0, n - 1 - first));
    model->m_repeat = middle;
    if (middle.isEmpty())
        return model;

    // The first group: up to the next step equal to the block's first step.
    qsizetype groupLength = middle.size();
    // Only this first candidate is tried. A B A B A B gives a group of 2 and a repeat count of 3.
    // A A B A A B gives a candidate of 1 that the rest does not match, so the block stays at all
    // six steps with a count of 1.
    for (qsizetype i = 1; i < middle.size(); ++i) {
        if (sameStep(middle.at(i), middle.first())) {
            groupLength = i;
            break;
        }
    }
    if (groupLength < middle.size() && middle.size() % groupLength == 0) {
        const QList<Step> group = middle.first(groupLength);
        const qsizetype copies = copiesOf(group, middle.mid(groupLength));
        if (copies > 0) {
            model->m_repeat = group;
            // copies covers only what follows the first group, so the group itself is added.
            model->m_repeatCount = quint64(copies + 1);
        }
    }
    return model;
}

QString WorkoutDetailsModel::durationStringForExercise(const Step &step)
{
    if (!step || step->exerciseDurationSeconds() < 0)
        return {};
    const qint64 seconds = step->exerciseDurationSeconds();
    QString text = QStringLiteral(""); // empty, not null: 0 s is a duration
    // Minutes are not carried into hours: 3661 s reads "61min1sec".
    if (seconds >= 60)
        text = QStringLiteral("%1min").arg(seconds / 60);
    if (seconds % 60 > 0)
        text += QStringLiteral("%1sec").arg(seconds % 60);
    return text;
}

QString WorkoutDetailsModel::imageNameForExercise(const Step &step)
{
    if (!step)
        return {};
    switch (step->exerciseType()) {
    case 0:
        return QStringLiteral("wd_warmUp");
    case 1:
        return QStringLiteral("wd_walk");
    case 2:
        return QStringLiteral("wd_jog");
    case 4:
        return QStringLiteral("wd_coolDown");
    default:
        return {};
    }
}

platform::ui::Image WorkoutDetailsModel::imageForExercise(const Step &step)
{
    const QString name = imageNameForExercise(step);
    return name.isEmpty() ? platform::ui::Image() : platform::ui::Image::named(name);
}

QString WorkoutDetailsModel::displayNameForExercise(const Step &step)
{
    if (!step)
        return {};
    QString name = step->exerciseName();
    qsizetype start = 0;
    qsizetype end = name.size();
    // Both loops stop where start and end meet, so a name of nothing but "!" becomes empty. A "!"
    // inside the name stays.
    while (start < end && name.at(start) == u'!')
        ++start;
    while (end > start && name.at(end - 1) == u'!')
        --end;
    return capitalised(name.mid(start, end - start));
}

QString WorkoutDetailsModel::capitalised(const QString &text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar &c : out) {
        // Only white space starts a new word, and the first character uses up the start even if it
        // is no letter: "5K RUN" becomes "5k Run" and "COOL-DOWN" becomes "Cool-down".
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}
