#pragma once

#include "platform/tables/ScrollView.h"

namespace platform::ui {

// A horizontally paging scroll view: pages are the view's width, a drag or
// wheel turn comes to rest on a page, and the page in view is reported as it
// changes. The current page is the one holding the view's horizontal centre.
class PagingScrollView : public ScrollView
{
    Q_OBJECT

public:
    explicit PagingScrollView(QWidget *parent = nullptr);

    // Sets the content width to `count` pages of the view's width (at least
    // one view's width) and the height to the view's height.
    void setNumberOfPages(int count);
    int numberOfPages() const;
    int currentPage() const { return m_currentPage; }
    void scrollToPage(int page, bool animated);

signals:
    void currentPageChanged(int page);

protected:
    void contentOffsetChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int pageForOffset() const;

    int m_pageCount = 0;
    int m_currentPage = 0;
    bool m_resizing = false;
};

} // namespace platform::ui
