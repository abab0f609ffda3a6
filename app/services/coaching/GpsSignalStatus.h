#pragma once

#include <QtGlobal>

// How good the GPS signal is, as the providers report it to the workout
// screen. The numbers are shared with the GPS status view and with replay
// files, so they never change.
enum GpsSignalStatus : quint64 {
    GpsSignalStatusNone = 0,             // no grade yet
    GpsSignalStatusNotPermitted = 1,     // location permission not granted
    GpsSignalStatusStrong = 2,           // accuracy 0 ... 35 m
    GpsSignalStatusMedium = 3,           // accuracy above 35 m up to 100 m
    GpsSignalStatusWeak = 4,             // accuracy invalid (negative) or above 100 m
    GpsSignalStatusSearching = 5,        // permission granted, waiting for fixes
};

// The grade of a fix with this horizontal accuracy in metres.
GpsSignalStatus gpsSignalStatusForAccuracy(double horizontalAccuracy);

// Whether a fix with this horizontal accuracy is good enough to join the
// route (0 <= accuracy < 50 m). A fix can move the signal display without
// passing this.
bool isAccurateEnoughForRoute(double horizontalAccuracy);
