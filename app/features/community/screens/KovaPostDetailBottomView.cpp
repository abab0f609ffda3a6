#include "app/features/community/screens/KovaPostDetailBottomView.h"

KovaPostDetailBottomView::KovaPostDetailBottomView(QWidget *parent)
    : QWidget(parent)
    , m_textView(new kovaPlaceHolderTextView(this))
    , m_likeButton(new platform::ui::Button(this))
{
    // A picture button: screen readers (and the journeys) know it by name.
    m_likeButton->setAccessibleName(QStringLiteral("High Five"));
}
