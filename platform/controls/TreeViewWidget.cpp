/*
 * Configures the tree view for read-only use with one selected row, and filters selection
 * commands: the base class decides first, then a command holding Deselect or Toggle is replaced by
 * NoUpdate.
 */
#include "platform/controls/TreeViewWidget.h"

TTreeViewWidget::TTreeViewWidget(QWidget* parent) : QTreeView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setIndentation(19);
}

QItemSelectionModel::SelectionFlags TTreeViewWidget::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
  // The command is a set of flags that can also name rows, so single bits are tested instead of
  // the whole value.
  if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) return QItemSelectionModel::NoUpdate;
  return command;
}
