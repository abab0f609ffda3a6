#pragma once

#include "platform/views/PassThroughCoverView.h"

// The cover over the top of the Log tab's list that holds the paged header:
// touches on the header reach it, touches elsewhere fall through to the list
// (the forward view).
class LogListHeaderCoverView : public platform::ui::PassThroughCoverView
{
    Q_OBJECT
public:
    using platform::ui::PassThroughCoverView::PassThroughCoverView;
};
