#pragma once

#include <QColor>

// The current trainer's bar colour (its navigation header colour), or
// `fallback` while no trainer is current.
QColor trainerBarColor(const QColor &fallback = QColor(Qt::black));
