#pragma once
// The Qt item model over a tree view's node store: one column, labels decoded from GBK for
// display. It creates no item per node; a model index carries the node's position.
#include <QAbstractItemModel>
#include <unordered_map>
#include <vector>

#include "platform/controls/TreeViewStore.h"

class TTreeViewModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TTreeViewModel(const TTreeStore& store, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The index of a node (invalid for kNone) and the node of an index (kNone when invalid).
  QModelIndex IndexOf(int32_t id) const;
  int32_t NodeOf(const QModelIndex& index) const;

  // Tells the views that `id` has just been appended to the store.
  void NotifyAppended(int32_t id);
  // Resets the views around `change` (which must not throw), or after changes already made.
  template <class F>
  void Reset(F&& change) {
    beginResetModel();
    change();
    endResetModel();
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 protected:
  void resetInternalData() override;

 private:
  // The child at `row` of `parent` (kNone: top level); walks the sibling chain once per parent
  // and keeps the positions, extending them as children are appended.
  int32_t ChildAt(int32_t parent, int row) const;

  const TTreeStore& store_;
  mutable std::unordered_map<int32_t, std::vector<int32_t>> rows_;
};
