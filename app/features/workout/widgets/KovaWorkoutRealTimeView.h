#pragma once

#include "platform/text/AttributedString.h"
#include "platform/views/PaintedText.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTextLine;

namespace platform::ui {
class ImageView;
} // namespace platform::ui

// The value shown in a tile: plain or attributed text, one line, centred.
class KovaTileValueLabel : public QWidget, public platform::ui::PaintsOwnText
{
    Q_OBJECT
public:
    explicit KovaTileValueLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    void setAttributedText(const platform::ui::AttributedString &text);
    QString text() const { return m_text.string(); }
    const platform::ui::AttributedString &attributedText() const { return m_text; }
    // The width the text takes, in points.
    double textWidth() const;
    // Each run of one format where it is painted.
    QList<platform::ui::PaintedText> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF lineOrigin(const QTextLine &line) const;

    platform::ui::AttributedString m_text;
};

// One of the workout screen's three value tiles (distance, current pace,
// next step): an icon, a caption and a value. Its content comes from the
// interface file "KovaWorkoutRealTimeView".
class KovaWorkoutRealTimeView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("KovaWorkoutRealTimeView");
    enum Type { TypeDistance = 0, TypePace = 1, TypeNext = 2, TypeFinish = 3 };

    explicit KovaWorkoutRealTimeView(QWidget *parent = nullptr);

    // Registers the content's interface file (once).
    static void registerNib();

    // Icon and caption of a tile type; an empty icon for types outside 0..3.
    static QString iconForType(int type);
    static QString captionForType(int type);
    // The next-step icon of an exercise type; empty outside 0..11.
    static QString iconForExerciseType(int exerciseType);

    int type() const { return m_type; }
    void setType(int type);
    int exerciseType() const { return m_exerciseType; }
    // Only on a tile of type 2 (next step); ignored otherwise.
    void setExerciseType(int exerciseType);
    QString info() const { return m_info; }
    void setInfo(const QString &info);
    const platform::ui::AttributedString &attributedInfo() const { return m_attributedInfo; }
    void setAttributedInfo(const platform::ui::AttributedString &info);

    // The icon's name as last set.
    QString iconName() const { return m_iconName; }

    QWidget *contentView() const { return m_contentView; }
    platform::ui::ImageView *imageView() const { return m_imageView; }
    KovaTileValueLabel *infoLabel() const { return m_infoLabel; }
    QLabel *typeLabel() const { return m_typeLabel; }
    // Outlets of the content, connected by the interface file.
    void setOutlets(QWidget *contentView, platform::ui::ImageView *imageView, KovaTileValueLabel *infoLabel,
                    QLabel *typeLabel);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showIcon(const QString &name);

    QPointer<QWidget> m_contentView;
    QPointer<platform::ui::ImageView> m_imageView;
    QPointer<KovaTileValueLabel> m_infoLabel;
    QPointer<QLabel> m_typeLabel;
    int m_type = -1;
    int m_exerciseType = -1;
    QString m_info;
    platform::ui::AttributedString m_attributedInfo;
    QString m_iconName;
};
