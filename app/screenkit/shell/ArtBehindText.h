#pragma once

#include <QImage>

// The trainer's art lies behind white titles, figures and captions: it is
// shown under a black scrim just dark enough that white reads on its light
// parts, so each trainer's art keeps its colours and only the lightest is
// dimmed much.
namespace ArtBehindText {

// `art` under the least black scrim (in steps of 5 %; white art takes 60 %)
// on which white reads at 5:1 over the lightest twentieth of its pixels;
// transparent pixels stay transparent. A null image comes back as it is.
QImage dimmedForWhiteText(const QImage &art);

// `colour` (a trainer's highlight on the art) as it reads at `ratio` on the
// lightest the art shows under its scrim: itself, or paled towards white
// as far as that needs.
QColor readableOnArt(const QColor &colour, double ratio);

} // namespace ArtBehindText
