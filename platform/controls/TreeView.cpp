/*
 * Shows a tree of nodes in a Qt view and hands them out as small checked handles. The nodes live
 * in store_, the model presents them to the view, and selected_ and expanded_ hold what must
 * survive a model reset. Selection runs both ways: Select pushes selected_ into the view, while a
 * user's click comes back through SelectionChangedInView, and both end in FireChange. Between
 * BeginUpdate and the outermost EndUpdate the store changes at once, but the model and the view's
 * selection are only marked stale and brought up to date together at the end.
 */
#include "platform/controls/TreeView.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <stdexcept>

#include "platform/controls/TreeViewModel.h"
#include "platform/controls/TreeViewWidget.h"
#include "platform/system/Application.h"

// ---- TTreeNode ----

TTreeNode::TTreeNode(const TTreeStore* store, int32_t id)
    : store_(id == TTreeStore::kNone ? nullptr : store),
      id_(id),
      generation_(id == TTreeStore::kNone ? 0 : store->Generation()) {}

// A handle keeps the store's generation from when it was made. Once that number differs the handle
// throws, even if the store now holds a node with the same id.
int32_t TTreeNode::Id() const {
  if (!store_) throw std::logic_error("null tree node");
  if (generation_ != store_->Generation() || !store_->Contains(id_))
    throw std::logic_error("the tree node no longer exists");
  return id_;
}

// An id of kNone becomes the null handle, which is how walking past the last sibling or above the
// top level ends.
TTreeNode TTreeNode::Handle(int32_t id) const { return TTreeNode(store_, id); }

// Id() runs first: it throws for the null handle before the store is touched.
AnsiString TTreeNode::Text() const {
  const int32_t id = Id();
  return AnsiString(store_->Label(id));
}
int TTreeNode::Link() const {
  const int32_t id = Id();
  return store_->Link(id);
}
int TTreeNode::Level() const {
  const int32_t id = Id();
  return store_->Level(id);
}
int TTreeNode::ChildCount() const {
  const int32_t id = Id();
  return store_->ChildCount(id);
}
TTreeNode TTreeNode::Parent() const {
  const int32_t id = Id();
  return Handle(store_->Parent(id));
}
TTreeNode TTreeNode::GetFirstChild() const {
  const int32_t id = Id();
  return Handle(store_->FirstChild(id));
}
TTreeNode TTreeNode::GetNextSibling() const {
  const int32_t id = Id();
  return Handle(store_->NextSibling(id));
}
TTreeNode TTreeNode::GetNext() const {
  const int32_t id = Id();
  return Handle(store_->Next(id));
}

// ---- TTreeView ----

TTreeView::TTreeView(TWinControl* parent)
    : TFontControl(parent, new TTreeViewWidget),
      model_(std::make_unique<TTreeViewModel>(store_)),
      view_(static_cast<TTreeViewWidget*>(Widget())) {
  TFont font;
  font.SetHeight(16);
  SetFont(font);
  view_->setModel(model_.get());
  // Has to follow setModel, which gives the view a new selection model.
  connections_.push_back(QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, view_,
                                          [this] { SelectionChangedInView(); }));
  // Expansion is recorded here because a model reset collapses the view, and EndUpdate needs the
  // list to restore it.
  connections_.push_back(QObject::connect(view_, &QTreeView::expanded, view_, [this](const QModelIndex& index) {
    const int32_t id = model_->NodeOf(index);
    if (id != TTreeStore::kNone) expanded_.insert(id);
  }));
  connections_.push_back(QObject::connect(view_, &QTreeView::collapsed, view_, [this](const QModelIndex& index) {
    expanded_.erase(model_->NodeOf(index));
  }));
}

int TTreeView::Indent() const { return view_->indentation(); }

void TTreeView::SetIndent(int pixels) { view_->setIndentation(pixels); }

void TTreeView::ScaleOwnSizes(int m, int d) { SetIndent(MulDivRound(Indent(), m, d)); }

TTreeView::~TTreeView() {
  for (const auto& c : connections_) QObject::disconnect(c);
  // The view outlives this object by a moment; leave it without our model.
  if (Widget()) view_->setModel(nullptr);
}

QTreeView* TTreeView::View() const { return view_; }

int32_t TTreeView::IdOf(TTreeNode node) const {
  if (node.IsNull()) return TTreeStore::kNone;
  if (node.store_ != &store_) throw std::logic_error("the node belongs to another tree");
  return node.Id();
}

TTreeNode TTreeView::Make(int32_t id) const { return TTreeNode(&store_, id); }

void TTreeView::Clear() {
  // Signals are held back so that emptying the tree reaches neither the change handler nor
  // expanded_; the fields are reset by hand below. updateCount_ is left alone, so a surrounding
  // BeginUpdate still needs its EndUpdate.
  const QSignalBlocker blockSelection(view_->selectionModel());
  const QSignalBlocker blockView(view_);
  model_->Reset([this] { store_.Clear(); });
  selected_ = TTreeStore::kNone;
  expanded_.clear();
  modelStale_ = false;
  selectionStale_ = false;
  revealPending_ = false;
}

TTreeNode TTreeView::AddChild(TTreeNode parent, const AnsiString& label, int link) {
  const int32_t id = store_.Append(IdOf(parent), label, link);
  // While suspended, many appends cost one model reset in EndUpdate instead of a notification for
  // each node.
  if (updateCount_ > 0) {
    modelStale_ = true;
  } else {
    model_->NotifyAppended(id);
  }
  return Make(id);
}

TTreeNode TTreeView::FindChild(TTreeNode parent, std::string_view label) const {
  return Make(store_.FindChild(IdOf(parent), label));
}

TTreeNode TTreeView::GetFirstNode() const { return Make(store_.FirstChild(TTreeStore::kNone)); }

int TTreeView::Count() const { return store_.Count(); }

TTreeNode TTreeView::Selected() const { return Make(selected_); }

void TTreeView::Select(TTreeNode node) {
  const int32_t id = IdOf(node);
  // Selecting the current node again does nothing, so it does not scroll back to it either.
  if (id == selected_) return;
  // Set before the view is touched: the view's own signal then finds the same id and returns,
  // leaving the single FireChange below. During a suspension the handler runs at once, though the
  // view shows the change later.
  selected_ = id;
  ShowSelection(true);
  FireChange();
}

void TTreeView::BeginUpdate() {
  if (updateCount_++ == 0) view_->setUpdatesEnabled(false);
}

void TTreeView::EndUpdate() {
  // After two BeginUpdate calls the first EndUpdate only lowers the count to 1; an extra call at 0
  // is ignored.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (modelStale_) {
    modelStale_ = false;
    selectionStale_ = true;  // a reset empties the view's selection
    // A copy, because expanding a node fires the handler that inserts into expanded_, which must
    // not happen while that set is being walked.
    const std::vector<int32_t> expanded(expanded_.begin(), expanded_.end());
    model_->Reset();
    for (int32_t id : expanded) view_->expand(model_->IndexOf(id));
  }
  if (selectionStale_) {
    selectionStale_ = false;
    const bool reveal = revealPending_;
    revealPending_ = false;
    ShowSelection(reveal);
  }
  // Painting resumes last, so the half-restored tree is not drawn.
  view_->setUpdatesEnabled(true);
}

void TTreeView::ShowSelection(bool reveal) {
  if (updateCount_ > 0) {
    selectionStale_ = true;
    // A pending reveal is kept even if a later request does not ask for one.
    revealPending_ = revealPending_ || reveal;
    return;
  }
  QItemSelectionModel* selection = view_->selectionModel();
  const QModelIndex index = model_->IndexOf(selected_);
  if (!index.isValid()) {
    selection->clearSelection();
    return;
  }
  if (reveal) {
    // Walks from the parent up to the top level, since a node is visible only when all its
    // ancestors are expanded.
    for (int32_t p = store_.Parent(selected_); p != TTreeStore::kNone; p = store_.Parent(p))
      view_->expand(model_->IndexOf(p));
  }
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (reveal) view_->scrollTo(index);
}

void TTreeView::SelectionChangedInView() {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  const int32_t id = rows.isEmpty() ? TTreeStore::kNone : model_->NodeOf(rows.first());
  if (id == selected_) return;
  selected_ = id;
  FireChange();
}

void TTreeView::FireChange() {
  if (!OnChange) return;
  // The handler is copied so that it may replace OnChange while it runs without destroying the
  // function being executed.
  const std::function<void(TTreeNode)> handler = OnChange;
  const TTreeNode node = Make(selected_);
  if (Application) {
    Application->Dispatch([&] { handler(node); });
  } else {
    handler(node);
  }
}
