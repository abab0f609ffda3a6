#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

// What a screen shows in place of content it could not load: a short text
// saying what happened, centred, and a "Try Again" button under it that
// runs the screen's retry. The screen places it over its empty content and
// hides it when it loads again. Main thread only.
class RetryMessageView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kRetryTitle = QStringLiteral("Try Again");

    explicit RetryMessageView(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    void setRetryBlock(std::function<void()> block) { m_retryBlock = std::move(block); }

    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *retryButton() const { return m_retryButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    std::function<void()> m_retryBlock;
    QPointer<QLabel> m_messageLabel;
    QPointer<QPushButton> m_retryButton;
};
