#pragma once
// The Qt view of a tree view: single selection that a click or a key can move to another node
// but never take away (no Ctrl+click or Ctrl+Space deselection, no deselection by a click beside
// the nodes).
#include <QTreeView>

class TTreeViewWidget : public QTreeView {
  Q_OBJECT

 public:
  explicit TTreeViewWidget(QWidget* parent = nullptr);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
};
