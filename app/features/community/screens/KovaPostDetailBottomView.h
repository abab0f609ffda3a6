#pragma once

#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/views/Button.h"

#include <QWidget>

// The comment bar's views as one piece, kept beside the post detail's own
// bar; it holds no behaviour of its own.
class KovaPostDetailBottomView : public QWidget
{
    Q_OBJECT
public:
    explicit KovaPostDetailBottomView(QWidget *parent = nullptr);

    kovaPlaceHolderTextView *textView() const { return m_textView; }
    platform::ui::Button *likeButton() const { return m_likeButton; }
    bool hideLikeButton() const { return m_hideLikeButton; }
    void setHideLikeButton(bool hide) { m_hideLikeButton = hide; }

private:
    kovaPlaceHolderTextView *m_textView = nullptr;
    platform::ui::Button *m_likeButton = nullptr;
    bool m_hideLikeButton = false;
};
