/*
 * Presents the nodes of a TTreeStore to Qt views as a single-column, read-only tree. A node's id
 * travels in the index's internalId: index() goes from parent and row through ChildAt to an id,
 * and data(), flags() and parent() come back through NodeOf before asking the store. The store is
 * held by reference, so it must outlive the model. It is changed from outside, so the views learn
 * of an append through NotifyAppended and of a clear through Reset, which also drops the cached
 * rows.
 */
#include "platform/controls/TreeViewModel.h"

#include "platform/strings/Gbk.h"

TTreeViewModel::TTreeViewModel(const TTreeStore& store, QObject* parent) : QAbstractItemModel(parent), store_(store) {}

QModelIndex TTreeViewModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const int32_t p = NodeOf(parent);
  // NodeOf also gives kNone for a stale or foreign index, and as a parent kNone means the top
  // level, so without this test such an index would show the top-level nodes as its children.
  if (parent.isValid() && p == TTreeStore::kNone) return {};
  if (row >= store_.ChildCount(p)) return {};
  return createIndex(row, 0, static_cast<quintptr>(ChildAt(p, row)));
}

QModelIndex TTreeViewModel::parent(const QModelIndex& child) const {
  const int32_t id = NodeOf(child);
  // For a top-level node the parent is kNone, which IndexOf turns into the invalid index Qt
  // expects.
  return id == TTreeStore::kNone ? QModelIndex() : IndexOf(store_.Parent(id));
}

int TTreeViewModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  const int32_t p = NodeOf(parent);
  if (parent.isValid() && p == TTreeStore::kNone) return 0;
  return store_.ChildCount(p);
}

int TTreeViewModel::columnCount(const QModelIndex&) const { return 1; }

bool TTreeViewModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TTreeViewModel::data(const QModelIndex& index, int role) const {
  const int32_t id = NodeOf(index);
  if (id == TTreeStore::kNone || role != Qt::DisplayRole) return {};
  const WideString text = gbk::ToUtf16(store_.Label(id));
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags TTreeViewModel::flags(const QModelIndex& index) const {
  if (NodeOf(index) == TTreeStore::kNone) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QModelIndex TTreeViewModel::IndexOf(int32_t id) const {
  if (!store_.Contains(id)) return {};
  return createIndex(store_.Row(id), 0, static_cast<quintptr>(id));
}

int32_t TTreeViewModel::NodeOf(const QModelIndex& index) const {
  // An index kept by a view across a clear may name a node that no longer exists.
  if (!index.isValid() || index.model() != this) return TTreeStore::kNone;
  const quintptr id = index.internalId();
  return id < static_cast<quintptr>(store_.Count()) ? static_cast<int32_t>(id) : TTreeStore::kNone;
}

void TTreeViewModel::NotifyAppended(int32_t id) {
  const int row = store_.Row(id);
  beginInsertRows(IndexOf(store_.Parent(id)), row, row);
  endInsertRows();
}

void TTreeViewModel::resetInternalData() { rows_.clear(); }

// The row must be below ChildCount(parent): after the last child NextSibling gives kNone, from
// which there is no further step.
int32_t TTreeViewModel::ChildAt(int32_t parent, int row) const {
  std::vector<int32_t>& rows = rows_[parent];
  while (static_cast<int>(rows.size()) <= row) {
    rows.push_back(rows.empty() ? store_.FirstChild(parent) : store_.NextSibling(rows.back()));
  }
  return rows[static_cast<size_t>(row)];
}
