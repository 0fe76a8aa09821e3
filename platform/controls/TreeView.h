#pragma once
// A tree view: nodes with an 8-bit (GBK) label and an optional link number, appended as the last
// top-level node or as the last child of a node; the selected node; repainting that can be
// suspended, counted. The nodes live in a compact store of our own and are shown through an
// item model, so a tree of several hundred thousand nodes stays small and quick to build.
#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/controls/FontControl.h"
#include "platform/controls/TreeViewStore.h"
#include "platform/strings/Gbk.h"

class QTreeView;
class TTreeViewModel;
class TTreeViewWidget;

// A handle to one node of a tree view, or the null handle. Copying is cheap. A handle outlives
// nothing: after the tree is cleared, using a handle to one of its old nodes throws.
class TTreeNode {
 public:
  TTreeNode() = default;

  bool IsNull() const { return store_ == nullptr; }
  AnsiString Text() const;
  int Link() const;   // -1 for a node without a link
  int Level() const;  // 0 at the top
  TTreeNode Parent() const;
  TTreeNode GetFirstChild() const;
  TTreeNode GetNextSibling() const;
  // The next node in pre-order (first child, else next sibling, else the next sibling of the
  // nearest ancestor that has one), whatever is expanded; null after the last node.
  TTreeNode GetNext() const;
  int ChildCount() const;

  bool operator==(const TTreeNode&) const = default;

 private:
  friend class TTreeView;
  TTreeNode(const TTreeStore* store, int32_t id);
  int32_t Id() const;                  // throws for the null handle and for a node that no longer exists
  TTreeNode Handle(int32_t id) const;  // a handle to another node of the same store

  const TTreeStore* store_ = nullptr;
  int32_t id_ = TTreeStore::kNone;
  uint32_t generation_ = 0;
};

class TTreeView : public TFontControl {
 public:
  explicit TTreeView(TWinControl* parent);
  ~TTreeView() override;

  // Removes every node; afterwards no node is selected. Fires no change event.
  void Clear();
  // Appends a node as the last child of `parent`, or as the last top-level node when `parent`
  // is null, and returns it.
  TTreeNode AddChild(TTreeNode parent, const AnsiString& label, int link = -1);
  // The first child of `parent` (the first top-level node when `parent` is null), in tree
  // order, whose label has exactly the bytes of `label`; null when there is none.
  TTreeNode FindChild(TTreeNode parent, std::string_view label) const;

  TTreeNode GetFirstNode() const;
  int Count() const;  // nodes at all levels

  TTreeNode Selected() const;
  // Selects `node` (null: no node) as a click would: a change of the selection fires OnChange
  // before this returns, through the application's dispatcher; the node is made visible.
  void Select(TTreeNode node);
  // Runs at every change of the selection, by the user or from code.
  std::function<void(TTreeNode)> OnChange;

  // Counted suspension of repainting; the view catches up once, when the outermost EndUpdate runs.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Pixels each level of nodes is indented by (19 at creation).
  int Indent() const;
  void SetIndent(int pixels);
  // The indent.
  void ScaleOwnSizes(int m, int d) override;

  // Bytes held by the node store (for measurements).
  size_t MemoryBytes() const { return store_.MemoryBytes(); }
  // For the platform layer and tests only.
  QTreeView* View() const;

 private:
  int32_t IdOf(TTreeNode node) const;  // null gives kNone; a node of another tree throws
  TTreeNode Make(int32_t id) const;
  // The view's selection changed; our own changes find it equal to selected_ and fire nothing.
  void SelectionChangedInView();
  // Puts the selection into the view; `reveal` also expands its ancestors and scrolls to it.
  void ShowSelection(bool reveal);
  void FireChange();

  TTreeStore store_;
  std::unique_ptr<TTreeViewModel> model_;
  TTreeViewWidget* view_;  // owned by the control
  std::vector<QMetaObject::Connection> connections_;
  std::unordered_set<int32_t> expanded_;
  int32_t selected_ = TTreeStore::kNone;
  int updateCount_ = 0;
  bool modelStale_ = false;      // nodes were appended while suspended
  bool selectionStale_ = false;  // the selection changed while suspended
  bool revealPending_ = false;
};

// Suspends a tree's repainting for its lifetime, so that a failure cannot leave it suspended.
class TTreeUpdateGuard {
 public:
  explicit TTreeUpdateGuard(TTreeView& tree) : tree_(tree) { tree_.BeginUpdate(); }
  ~TTreeUpdateGuard() { tree_.EndUpdate(); }
  TTreeUpdateGuard(const TTreeUpdateGuard&) = delete;
  TTreeUpdateGuard& operator=(const TTreeUpdateGuard&) = delete;

 private:
  TTreeView& tree_;
};
