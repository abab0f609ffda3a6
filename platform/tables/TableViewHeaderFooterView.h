#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace platform::ui {

// A section header or footer of a TableView, reusable like cells. Custom
// headers put their views into contentView(); the built-in label shows a
// plain-text title.
class TableViewHeaderFooterView : public QWidget
{
    Q_OBJECT

public:
    explicit TableViewHeaderFooterView(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget *contentView() const { return m_contentView; }
    QLabel *textLabel() const { return m_textLabel; }

    // Shown behind the content, across the whole view; owned by the view.
    QWidget *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(QWidget *view);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    virtual void prepareForReuse() {}

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QWidget *m_backgroundView = nullptr;
    QColor m_backgroundColor = QColor(247, 247, 247);
};

} // namespace platform::ui
