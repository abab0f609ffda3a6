/*
 * Builds a widget with a text view and a like button, both created with it as their parent.
 */
#include "app/community/screens/KovaPostDetailBottomView.h"

KovaPostDetailBottomView::KovaPostDetailBottomView(QWidget *parent)
    : QWidget(parent)
    , m_textView(new kovaPlaceHolderTextView(this))
    , m_likeButton(new platform::ui::Button(this))
{
}
