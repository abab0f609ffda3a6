#include "platform/photos/FileChooserFit.h"

#include "platform/dispatch/Dispatch.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace platform::photos {

namespace {

// The side panel as wide as its widest place, within half the chooser.
void fitSidePanel(QSplitter *splitter, QListView *places)
{
    const int index = splitter->indexOf(places);
    if (index < 0 || splitter->count() < 2)
        return;
    QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    if (total <= 0)
        return;
    const int frame = places->width() - places->viewport()->width()
                      - (places->verticalScrollBar()->isVisible() ? places->verticalScrollBar()->width() : 0);
    const int wanted = std::min(places->sizeHintForColumn(0) + std::max(frame, 0) + 4, total / 2);
    if (sizes[index] >= wanted)
        return;
    const int other = index == 0 ? 1 : 0;
    sizes[other] -= wanted - sizes[index];
    sizes[index] = wanted;
    splitter->setSizes(sizes);
}

// Size, type and date as wide as their widest entry or heading; the name
// takes what is left of the list, or its own widest entry when more.
void fitListColumns(QTreeView *tree)
{
    QHeaderView *header = tree->header();
    const QAbstractItemView *list = tree; // the widest entry of a column is public here
    if (header->count() < 4)
        return;
    int others = 0;
    for (int column = 1; column < 4; ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int width = std::max(list->sizeHintForColumn(column), header->sectionSizeHint(column));
        header->resizeSection(column, width);
        others += width;
    }
    const int name = std::max({tree->viewport()->width() - others, list->sizeHintForColumn(0),
                               header->sectionSizeHint(0)});
    header->resizeSection(0, name);
}

} // namespace

void fitFileChooserColumns(QFileDialog *dialog)
{
    auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!list || !model)
        return;
    QPointer<QFileDialog> chooser(dialog);
    const auto fit = [chooser, list, places, splitter] {
        if (!chooser)
            return;
        // The side panel first: the list's width follows from it.
        if (places && splitter)
            fitSidePanel(splitter, places);
        fitListColumns(list);
    };
    // After the chooser's own handling of the read folder and its layout.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                     [fit] { platform::Dispatch::runOnMainThread(fit); });
    platform::Dispatch::runOnMainThread(fit);
}

} // namespace platform::photos
