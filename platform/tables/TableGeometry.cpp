/*
 * Turns the heights of a table's header, sections, rows and footer into vertical positions, and
 * answers which rows lie at a position or in a range. The heights are the source; the section and
 * row tops are running sums that rebuild() derives from them. A change that moves what lies below
 * it therefore ends in rebuild(), and the lookups search the stored tops by bisection, which needs
 * heights that are not negative.
 */
#include "platform/tables/TableGeometry.h"

#include <algorithm>

namespace platform::ui {

void TableGeometry::reset(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight)
{
    m_tableHeader = tableHeaderHeight;
    m_sections = std::move(sections);
    m_tableFooter = tableFooterHeight;
    rebuild();
}

void TableGeometry::setRowHeight(const IndexPath &indexPath, double height)
{
    // A path outside the table is ignored, so a stale one changes nothing.
    if (!contains(indexPath))
        return;
    m_sections[indexPath.section].rows[indexPath.row] = height;
    rebuild();
}

void TableGeometry::setTableHeaderHeight(double height)
{
    m_tableHeader = height;
    rebuild();
}

void TableGeometry::setTableFooterHeight(double height)
{
    // No rebuild: the footer comes last, so its height moves no stored top.
    m_tableFooter = height;
}

void TableGeometry::rebuild()
{
    m_sectionTops.resize(m_sections.size());
    m_rowTops.resize(m_sections.size());
    double y = m_tableHeader;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        m_sectionTops[s] = y;
        y += m_sections[s].header;
        auto &tops = m_rowTops[s];
        tops.resize(m_sections[s].rows.size());
        for (size_t r = 0; r < tops.size(); ++r) {
            tops[r] = y;
            y += m_sections[s].rows[r];
        }
        y += m_sections[s].footer;
    }
}

int TableGeometry::rowCount(int section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    return static_cast<int>(m_sections[section].rows.size());
}

bool TableGeometry::contains(const IndexPath &indexPath) const
{
    // A bad section counts zero rows, so this one test rejects it too.
    return indexPath.row >= 0 && indexPath.row < rowCount(indexPath.section);
}

double TableGeometry::rowTop(const IndexPath &indexPath) const
{
    // Unchecked: the path must be one that contains() accepts.
    return m_rowTops[indexPath.section][indexPath.row];
}

double TableGeometry::rowHeight(const IndexPath &indexPath) const
{
    return m_sections[indexPath.section].rows[indexPath.row];
}

double TableGeometry::footerTop(int section) const
{
    return sectionBottom(section) - m_sections[section].footer;
}

double TableGeometry::sectionBottom(int section) const
{
    const bool last = section + 1 >= sectionCount();
    if (!last)
        return m_sectionTops[section + 1];
    // No next section's top marks the end here, so the heights are added up, at a cost that grows
    // with the section's rows.
    double y = m_sectionTops[section] + m_sections[section].header + m_sections[section].footer;
    for (double h : m_sections[section].rows)
        y += h;
    return y;
}

double TableGeometry::tableFooterTop() const
{
    return m_sections.empty() ? m_tableHeader : sectionBottom(sectionCount() - 1);
}

std::optional<IndexPath> TableGeometry::rowAt(double y) const
{
    for (int s = 0; s < sectionCount(); ++s) {
        if (y >= sectionBottom(s))
            continue;
        const auto &tops = m_rowTops[s];
        // Last row starting at or above y.
        auto it = std::upper_bound(tops.begin(), tops.end(), y);
        // y is above the first row, in a header, or the section has no rows.
        if (it == tops.begin())
            return std::nullopt;
        const int row = static_cast<int>(it - tops.begin()) - 1;
        // With rows of 44 at 20 and 64 and a footer of 10, y = 110 picks row 1, which ends at 108,
        // so the footer yields no row.
        if (y < tops[row] + m_sections[s].rows[row])
            return IndexPath{s, row};
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<IndexPath> TableGeometry::rowsIn(double top, double bottom) const
{
    std::vector<IndexPath> rows;
    for (int s = 0; s < sectionCount(); ++s) {
        if (sectionBottom(s) <= top || headerTop(s) >= bottom)
            continue;
        const auto &tops = m_rowTops[s];
        auto it = std::upper_bound(tops.begin(), tops.end(), top);
        // Starts at the row that top cuts through, or at the first row when top is above it.
        int row = it == tops.begin() ? 0 : static_cast<int>(it - tops.begin()) - 1;
        for (; row < static_cast<int>(tops.size()) && tops[row] < bottom; ++row) {
            const double height = m_sections[s].rows[row];
            // Touching edges don't count, and rows of no height are left out.
            if (height > 0 && tops[row] + height > top)
                rows.push_back({s, row});
        }
    }
    return rows;
}

} // namespace platform::ui
