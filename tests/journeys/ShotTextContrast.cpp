// Reads the texts of a journey's screenshot as the text contrast check reads
// a test's (tests/support/InkReading.h): given the PNG and, on standard
// input, one text a line as "x<TAB>y<TAB>width<TAB>height<TAB>text" (the
// place of its label on the screen, as the accessibility bus reports it),
// prints one line for each text below its contrast:
// "ratio<TAB>needed<TAB>strokes (needed)<TAB>ink on background<TAB>"text"<TAB>at (x, y wxh)".
// Nothing tells a screenshot the text's size: it is taken from the height of
// its letters on the pixels, at the smallest size that height could be, so
// that no text is let off with the larger text's lower need.

#include "tests/support/InkReading.h"

#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Of the letters' heights in their font's size: from the top of a capital
// or a tall letter to the baseline, and to the foot of a letter reaching
// below it. Taken at their tallest, so a size follows at its smallest.
constexpr double kTallLetters = 0.76;
constexpr double kTallToFoot = 1.0;

bool reachesBelowTheLine(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return QStringLiteral("gjpqyQ,;()[]{}|/@$").contains(c); });
}

QFont fontOfLetters(int inkHeight, const QString &text)
{
    QFont font;
    const double size = inkHeight / (reachesBelowTheLine(text) ? kTallToFoot : kTallLetters);
    font.setPixelSize(std::max(1, int(std::floor(size))));
    return font;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <screenshot.png> < texts\n", argv[0]);
        return 2;
    }
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QTextStream in(stdin);
    QTextStream out(stdout);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 5)
            continue;
        const QRect area(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt());
        const QString text = fields.mid(4).join(QLatin1Char(' '));
        kova::test::TextReading reading = kova::test::readingIn(shot, area);
        const QFont font = fontOfLetters(kova::test::inkHeight(shot, area, reading), text);
        reading.needed = kova::test::neededColourContrast(font);
        reading.strokesNeeded = kova::test::neededContrast(font);
        if (reading.readable())
            continue;
        out << QString::number(reading.ratio, 'f', 2) << '\t' << QString::number(reading.needed, 'f', 1) << '\t'
            << QString::number(reading.strokeRatio, 'f', 2) << " (" << QString::number(reading.strokesNeeded, 'f', 1)
            << ")\t" << reading.ink.name() << " on " << reading.background.name() << "\t\"" << text.simplified()
            << "\"\tat (" << area.x() << ", " << area.y() << ' ' << area.width() << 'x' << area.height() << ")\n";
    }
    return 0;
}
