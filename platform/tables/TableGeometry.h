#pragma once

#include "platform/tables/IndexPath.h"

#include <optional>
#include <vector>

namespace platform::ui {

// Vertical positions of a table's parts, from their heights: the table
// header, then per section its header, rows and footer, then the table
// footer. Heights may change one row at a time (rows measured as they come
// into view).
class TableGeometry
{
public:
    struct Section
    {
        double header = 0;
        std::vector<double> rows;
        double footer = 0;
    };

    void reset(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight);
    void setRowHeight(const IndexPath &indexPath, double height);
    void setTableHeaderHeight(double height);
    void setTableFooterHeight(double height);

    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    int rowCount(int section) const;
    bool contains(const IndexPath &indexPath) const;

    double rowTop(const IndexPath &indexPath) const;
    double rowHeight(const IndexPath &indexPath) const;
    double headerTop(int section) const { return m_sectionTops[section]; }
    double headerHeight(int section) const { return m_sections[section].header; }
    double footerTop(int section) const;
    double footerHeight(int section) const { return m_sections[section].footer; }
    // From the header's top to the footer's bottom.
    double sectionBottom(int section) const;
    double tableHeaderHeight() const { return m_tableHeader; }
    double tableFooterTop() const;
    double tableFooterHeight() const { return m_tableFooter; }
    double contentHeight() const { return tableFooterTop() + m_tableFooter; }

    // The row covering `y`, if any (headers and footers are not rows).
    std::optional<IndexPath> rowAt(double y) const;
    // Rows overlapping [top, bottom), in order.
    std::vector<IndexPath> rowsIn(double top, double bottom) const;

private:
    void rebuild();

    double m_tableHeader = 0;
    double m_tableFooter = 0;
    std::vector<Section> m_sections;
    std::vector<double> m_sectionTops;
    std::vector<std::vector<double>> m_rowTops;
};

} // namespace platform::ui
