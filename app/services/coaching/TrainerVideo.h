#pragma once

#include <QStringList>
#include <QUrl>

// A trainer's videos for one moment of the workout: resource names in the
// app package, without their ".mp4" extension.
class TrainerVideo
{
public:
    TrainerVideo() = default;
    explicit TrainerVideo(const QStringList &videoList);
    static TrainerVideo initWithArray(const QStringList &videoList) { return TrainerVideo(videoList); }

    // The file URL of a randomly chosen entry; empty when the list is empty
    // or the package lacks the chosen file.
    QUrl getRandomVideoUrl() const;

    QStringList videoList() const { return m_videoList; }
    void setVideoList(const QStringList &videoList) { m_videoList = videoList; }

private:
    QStringList m_videoList;
};
