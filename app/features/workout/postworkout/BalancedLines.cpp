/*
 * Wraps the words greedily at full width to learn the smallest number of lines, then bisects for
 * the narrowest width that needs no more and wraps once more at that.
 */
#include "app/features/workout/postworkout/BalancedLines.h"

#include <QFontMetricsF>

namespace BalancedLines {

namespace {

// Fills each line with as many words as fit in `width`.
QStringList greedyLines(const QStringList &words, const QFontMetricsF &metrics, double width)
{
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // An empty line takes its word unmeasured, so an overlong word never leaves an empty line
        // before it.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines.append(line);
            line = word;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

QStringList split(const QString &text, const QFont &font, double width)
{
    const QString simple = text.simplified();
    const QStringList words = simple.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (width <= 0 || words.isEmpty())
        return {simple};
    const QFontMetricsF metrics(font);
    const qsizetype count = greedyLines(words, metrics, width).size();
    // The narrowest width that still takes no more lines.
    double low = 0;
    double high = width;
    // The upper bound is at each step a width that keeps the line count, so it is the one used at
    // the end. From 320 points the search takes ten halvings.
    while (high - low > 0.5) {
        const double middle = (low + high) / 2;
        if (greedyLines(words, metrics, middle).size() <= count)
            high = middle;
        else
            low = middle;
    }
    return greedyLines(words, metrics, high);
}

} // namespace BalancedLines
