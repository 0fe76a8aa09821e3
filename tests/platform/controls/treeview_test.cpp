/*
 * Tests the tree control against the Qt view that displays it: structure, labels, selection,
 * suspended updates and lookup by label. A fixture builds a small shown tree and records each
 * change event together with the selection seen inside the handler. Selections come from code,
 * from Qt's selection model and from simulated mouse and key events, and then the tree's own
 * answer is compared with the view's. Node handles are values tied to their tree, and the tests
 * expect stale, null and foreign ones to be refused with std::logic_error.
 */
#include "platform/controls/TreeView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

namespace {

// Labels are GBK bytes while the literals here are UTF-8, so they are converted on the way in; the
// view's text is compared with UTF-8 again.
AnsiString G(const char* utf8) { return gbk::FromUtf8(utf8); }

// A shown tree of two groups with two authors and three poems:
//   唐 ─ 李白 ─ 静夜思(0), 将进酒(1) ; 杜甫 ─ 春望(2)
//   宋 ─ 苏轼 ─ 水调歌头(3)
class TreeViewTest : public ::testing::Test {
 protected:
  // The handler is attached after the nodes are added, so changes starts empty. The view is shown
  // and events are processed so that it has a layout, which the simulated clicks need for their
  // positions.
  void SetUp() override {
    TestUi().Clear();
    tree.SetBounds(0, 0, 300, 400);
    tang = tree.AddChild({}, G("唐"));
    libai = tree.AddChild(tang, G("李白"));
    jingye = tree.AddChild(libai, G("静夜思"), 0);
    qiangjin = tree.AddChild(libai, G("将进酒"), 1);
    dufu = tree.AddChild(tang, G("杜甫"));
    chunwang = tree.AddChild(dufu, G("春望"), 2);
    song = tree.AddChild({}, G("宋"));
    sushi = tree.AddChild(song, G("苏轼"));
    shuidiao = tree.AddChild(sushi, G("水调歌头"), 3);
    tree.OnChange = [this](TTreeNode node) {
      changes.push_back(node);
      selectedInHandler.push_back(tree.Selected());
    };
    tree.View()->show();
    QApplication::processEvents();
  }

  QTreeView& View() { return *tree.View(); }
  // Finds the view's index by position: collects the ancestors from the top down, then counts each
  // one's earlier siblings to get its row. For chunwang the chain is tang, dufu, chunwang and the
  // rows are 0, 1, 0. A null node gives the invalid index, which stands for the root.
  QModelIndex IndexOf(TTreeNode node) {
    std::vector<TTreeNode> chain;
    for (TTreeNode n = node; !n.IsNull(); n = n.Parent()) chain.insert(chain.begin(), n);
    QModelIndex index;
    for (const TTreeNode& n : chain) {
      int row = 0;
      // Top-level nodes have a null parent, so their sibling list starts at the tree's first node.
      TTreeNode sibling = n.Parent().IsNull() ? tree.GetFirstNode() : n.Parent().GetFirstChild();
      for (; sibling != n; sibling = sibling.GetNextSibling()) ++row;
      index = View().model()->index(row, 0, index);
    }
    return index;
  }
  void Click(TTreeNode node, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Scrolling comes first, because visualRect describes the current layout and a row out of
    // sight has no usable point to click.
    View().scrollTo(IndexOf(node));
    const QPoint at = View().visualRect(IndexOf(node)).center();
    ClickAt(at, modifiers);
  }
  void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Qt's item views take mouse events on the viewport, and visualRect uses its coordinates too.
    QWidget* viewport = View().viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    // The held buttons are NoButton here, since at release the left button is no longer down.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
  }
  // Asks the view, not the tree, which row is selected. Null means no row, several rows, or a row
  // that matches no node.
  TTreeNode SelectedInView() {
    const QModelIndexList rows = View().selectionModel()->selectedRows();
    if (rows.size() != 1) return {};
    const QModelIndex index = rows.first();
    for (TTreeNode n = tree.GetFirstNode(); !n.IsNull(); n = n.GetNext()) {
      if (IndexOf(n) == index) return n;
    }
    return {};
  }

  TTreeView tree{nullptr};
  TTreeNode tang, libai, jingye, qiangjin, dufu, chunwang, song, sushi, shuidiao;
  std::vector<TTreeNode> changes;
  std::vector<TTreeNode> selectedInHandler;
};

TEST_F(TreeViewTest, NodesKnowTheirPlace) {
  // Two groups, three authors and four poems.
  EXPECT_EQ(tree.Count(), 9);
  EXPECT_EQ(tree.GetFirstNode(), tang);
  EXPECT_EQ(tang.GetNextSibling(), song);
  EXPECT_TRUE(song.GetNextSibling().IsNull());
  EXPECT_EQ(tang.GetFirstChild(), libai);
  EXPECT_EQ(libai.GetNextSibling(), dufu);
  EXPECT_EQ(qiangjin.Parent(), libai);
  EXPECT_TRUE(tang.Parent().IsNull());
  EXPECT_EQ(tang.ChildCount(), 2);
  EXPECT_EQ(libai.ChildCount(), 2);
  EXPECT_EQ(jingye.ChildCount(), 0);
  EXPECT_TRUE(jingye.GetFirstChild().IsNull());
  EXPECT_EQ(tang.Level(), 0);
  EXPECT_EQ(dufu.Level(), 1);
  EXPECT_EQ(shuidiao.Level(), 2);
  EXPECT_EQ(qiangjin.Text(), G("将进酒"));
  EXPECT_EQ(qiangjin.Link(), 1);
  // -1 is the link of a node added without one.
  EXPECT_EQ(sushi.Link(), -1);
}

TEST_F(TreeViewTest, NextIsPreOrderWhateverIsExpanded) {
  View().collapseAll();
  // Leaves one group open and the other closed, so a walk that followed the visible rows would
  // give a different list.
  View().expand(IndexOf(song));
  std::vector<TTreeNode> walk;
  for (TTreeNode n = tree.GetFirstNode(); !n.IsNull(); n = n.GetNext()) walk.push_back(n);
  const std::vector<TTreeNode> expected{tang, libai, jingye, qiangjin, dufu, chunwang, song, sushi, shuidiao};
  EXPECT_EQ(walk, expected);
}

TEST_F(TreeViewTest, TheViewShowsDecodedLabelsWithTheTreeFontAndIndent) {
  QAbstractItemModel& model = *View().model();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.rowCount(IndexOf(libai)), 2);
  EXPECT_EQ(IndexOf(chunwang).data().toString(), QString::fromUtf8("春望"));
  EXPECT_EQ(model.parent(IndexOf(chunwang)), IndexOf(dufu));
  // The fixture sets neither value, so this and the indent are the control's defaults.
  EXPECT_EQ(View().font().pixelSize(), 16);
  EXPECT_EQ(View().indentation(), 19);
}

TEST_F(TreeViewTest, SelectFromCodeFiresOnceInsideTheCallAndShowsTheNode) {
  // Everything starts closed, so the expanded rows below can only come from Select. It opens the
  // ancestors of chunwang and leaves libai, a neighbouring branch, closed.
  View().collapseAll();
  tree.Select(chunwang);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], chunwang);
  EXPECT_EQ(selectedInHandler[0], chunwang);
  EXPECT_EQ(tree.Selected(), chunwang);
  EXPECT_EQ(SelectedInView(), chunwang);
  EXPECT_TRUE(View().isExpanded(IndexOf(tang)));
  EXPECT_TRUE(View().isExpanded(IndexOf(dufu)));
  EXPECT_FALSE(View().isExpanded(IndexOf(libai)));

  tree.Select(song);
  tree.Select(song);  // no change, no event
  EXPECT_EQ(changes, (std::vector<TTreeNode>{chunwang, song}));
  // An empty handle clears the selection, and that counts as a change: the handler gets a null
  // node.
  tree.Select({});
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_TRUE(changes[2].IsNull());
  EXPECT_TRUE(tree.Selected().IsNull());
  EXPECT_TRUE(View().selectionModel()->selectedRows().isEmpty());
}

TEST_F(TreeViewTest, SelectionsNestInsideTheHandler) {
  // A walk like the automatic selection of the first poem: each step is its own event.
  tree.OnChange = [this](TTreeNode node) {
    changes.push_back(node);
    // Runs song (level 0), sushi (level 1), shuidiao (level 2) and stops there. Each call records
    // its node before selecting the next, so the list is in outer-to-inner order. Without the
    // level check the walk would reach a null node, whose members throw.
    if (node.Level() < 2) tree.Select(node.GetNext());
  };
  tree.Select(song);
  EXPECT_EQ(changes, (std::vector<TTreeNode>{song, sushi, shuidiao}));
  EXPECT_EQ(tree.Selected(), shuidiao);
  EXPECT_EQ(SelectedInView(), shuidiao);
}

TEST_F(TreeViewTest, AFailingHandlerIsShownAndTheCallerGoesOn) {
  tree.OnChange = [](TTreeNode) { throw EConvertError(u"'' is not a valid integer value"); };
  tree.Select(libai);
  // Runs only if the first failure stayed inside Select. The selection also stands, although the
  // handler threw both times.
  tree.Select(dufu);
  EXPECT_EQ(TestUi().Texts(),
            (std::vector<std::string>{"'' is not a valid integer value.", "'' is not a valid integer value."}));
  EXPECT_EQ(TestUi().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(tree.Selected(), dufu);
}

TEST_F(TreeViewTest, ClearLeavesNoSelectionAndFiresNothing) {
  tree.Select(jingye);
  // Drops the event of the selection above, so that an event from Clear would show.
  changes.clear();
  tree.Clear();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_TRUE(tree.GetFirstNode().IsNull());
  EXPECT_TRUE(tree.Selected().IsNull());
  EXPECT_EQ(View().model()->rowCount(), 0);
  EXPECT_TRUE(View().selectionModel()->selectedRows().isEmpty());
  // jingye still refers to the removed node; using it must throw rather than read whatever takes
  // its place.
  EXPECT_THROW(jingye.Text(), std::logic_error);
  EXPECT_THROW(tree.Select(jingye), std::logic_error);

  const TTreeNode again = tree.AddChild({}, G("元"));
  EXPECT_EQ(tree.GetFirstNode(), again);
  EXPECT_NE(again, tang);  // same position in the store, another generation
  EXPECT_EQ(View().model()->rowCount(), 1);
}

TEST_F(TreeViewTest, TheUsersSelectionFiresTheEvent) {
  // Goes around the tree and changes Qt's selection directly; the tree has to notice and fire its
  // event.
  View().selectionModel()->setCurrentIndex(IndexOf(libai), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(changes, std::vector<TTreeNode>{libai});
  EXPECT_EQ(tree.Selected(), libai);

  // The rows must be open and laid out before the click can be placed.
  View().expandAll();
  QApplication::processEvents();
  Click(qiangjin);
  EXPECT_EQ(changes, (std::vector<TTreeNode>{libai, qiangjin}));
  EXPECT_EQ(selectedInHandler.back(), qiangjin);

  View().setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&View(), &down);
  // qiangjin is the last child of libai, so the next visible row is dufu, one level up.
  EXPECT_EQ(changes.back(), dufu);
  EXPECT_EQ(tree.Selected(), dufu);
}

TEST_F(TreeViewTest, NeitherFocusNorCtrlClickNorAClickBesideTheNodesDeselects) {
  // Qt's item views can pick a current row when they gain focus; that must not become a selection.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&View(), &focusIn);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(tree.Selected().IsNull());

  Click(song);
  ASSERT_EQ(changes, std::vector<TTreeNode>{song});
  // Qt normally takes Ctrl+click and Ctrl+Space as toggles and a click on empty space as a wish to
  // clear. Here none of them may change the selection or fire an event.
  Click(song, Qt::ControlModifier);
  ClickAt(QPoint(10, View().viewport()->height() - 5));  // below the last row
  QKeyEvent ctrlSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, " ");
  QApplication::sendEvent(&View(), &ctrlSpace);
  EXPECT_EQ(changes, std::vector<TTreeNode>{song});
  EXPECT_EQ(tree.Selected(), song);
  EXPECT_EQ(SelectedInView(), song);
}

TEST_F(TreeViewTest, UpdatesAreSuspendedCountedAndCaughtUpOnce) {
  QAbstractItemModel& model = *View().model();
  int inserted = 0, resets = 0;
  // Counts what the model tells its views: row insertions for single additions, resets for a whole
  // suspended build.
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

  tree.AddChild(song, G("陆游"));  // not suspended: the view is told at once
  EXPECT_EQ(inserted, 1);

  tree.BeginUpdate();
  // Suspensions nest: the count goes 2, 1, 0, and only the last EndUpdate lets the view catch up.
  tree.BeginUpdate();
  EXPECT_FALSE(View().updatesEnabled());
  const TTreeNode yuan = tree.AddChild({}, G("元"));
  for (int i = 0; i < 100; ++i) tree.AddChild(yuan, G("作者"), i);
  tree.EndUpdate();
  EXPECT_FALSE(View().updatesEnabled());
  EXPECT_EQ(tree.UpdateCount(), 1);
  tree.EndUpdate();
  EXPECT_TRUE(View().updatesEnabled());
  EXPECT_EQ(tree.UpdateCount(), 0);
  // Still 1 from the first addition: the 101 nodes added while suspended raised no insertion
  // signals and were covered by a single reset.
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.rowCount(IndexOf(yuan)), 100);
  EXPECT_EQ(model.index(99, 0, IndexOf(yuan)).data().toString(), QString::fromUtf8("作者"));

  tree.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(tree.UpdateCount(), 0);
  EXPECT_TRUE(View().updatesEnabled());
}

TEST_F(TreeViewTest, TheGuardResumesUpdatesWhenTheBuildFails) {
  try {
    // The throw destroys inner and then outer, each ending one update, so the count returns from 2
    // to 0.
    TTreeUpdateGuard outer(tree);
    TTreeUpdateGuard inner(tree);
    tree.AddChild({}, G("明"));
    throw std::runtime_error("build failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(tree.UpdateCount(), 0);
  EXPECT_TRUE(View().updatesEnabled());
  // The node added before the failure stays and is shown beside the two groups.
  EXPECT_EQ(View().model()->rowCount(), 3);
}

TEST_F(TreeViewTest, SelectionAndExpansionSurviveASuspendedBuild) {
  // Opens tang and libai on the way. A model reset makes a QTreeView forget its open rows, so they
  // have to be restored after the build.
  tree.Select(jingye);
  {
    TTreeUpdateGuard guard(tree);
    tree.AddChild(libai, G("蜀道难"), 4);
    tree.Select(shuidiao);  // fires now, shown when the build ends
    EXPECT_EQ(changes, (std::vector<TTreeNode>{jingye, shuidiao}));
    EXPECT_EQ(tree.Selected(), shuidiao);
  }
  EXPECT_EQ(SelectedInView(), shuidiao);
  EXPECT_TRUE(View().isExpanded(IndexOf(libai)));
  EXPECT_TRUE(View().isExpanded(IndexOf(sushi)));
  EXPECT_EQ(View().model()->rowCount(IndexOf(libai)), 3);
  // Bringing the selection back into the view after the reset must not fire the event again.
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(TreeViewTest, FindChildGivesTheFirstMatchUnderThatParent) {
  // Same label, same parent: the lookup must keep returning the node added first.
  const TTreeNode secondLibai = tree.AddChild(tang, G("李白"));
  const TTreeNode libaiUnderSong = tree.AddChild(song, G("李白"));
  EXPECT_EQ(tree.FindChild(tang, G("李白")), libai);
  EXPECT_NE(tree.FindChild(tang, G("李白")), secondLibai);
  EXPECT_EQ(tree.FindChild(song, G("李白")), libaiUnderSong);
  EXPECT_EQ(tree.FindChild({}, G("宋")), song);
  EXPECT_EQ(tree.FindChild(libai, G("将进酒")), qiangjin);
  EXPECT_TRUE(tree.FindChild({}, G("李白")).IsNull());  // not at the top level
  EXPECT_TRUE(tree.FindChild(dufu, G("静夜思")).IsNull());
  // A trailing blank counts; labels are not trimmed before comparison.
  EXPECT_TRUE(tree.FindChild(tang, G("李白 ")).IsNull());
}

TEST(TreeViewLabels, AreComparedAsBytes) {
  TTreeView tree(nullptr);
  const TTreeNode upper = tree.AddChild({}, "Tang");
  const TTreeNode lower = tree.AddChild({}, "tang");
  const TTreeNode empty = tree.AddChild({}, "");
  EXPECT_EQ(tree.FindChild({}, "Tang"), upper);
  EXPECT_EQ(tree.FindChild({}, "tang"), lower);
  EXPECT_EQ(tree.FindChild({}, ""), empty);
  EXPECT_TRUE(tree.FindChild({}, "TANG").IsNull());
  // The length is given because a string built from the pointer alone would end at the NUL and
  // equal "a".
  const std::string withNul("a\0b", 3);
  const TTreeNode nul = tree.AddChild({}, withNul);
  EXPECT_EQ(tree.FindChild({}, withNul), nul);
  EXPECT_TRUE(tree.FindChild({}, "a").IsNull());
  EXPECT_EQ(nul.Text(), withNul);
}

TEST(TreeViewLabels, ManyNodesStayFindableAsTheIndexGrows) {
  TTreeView tree(nullptr);
  std::vector<TTreeNode> groups;
  {
    TTreeUpdateGuard guard(tree);
    for (int g = 0; g < 50; ++g) groups.push_back(tree.AddChild({}, "g" + std::to_string(g)));
    // Each label occurs twice under each group: i and i + 50 within a hundred.
    for (int i = 0; i < 20000; ++i) tree.AddChild(groups[i % 50], "n" + std::to_string(i / 100), i);
  }
  EXPECT_EQ(tree.Count(), 20050);
  // 7 shares no factor with 50, so the samples reach every group, and both the first and the
  // second of two equal labels.
  for (int i = 0; i < 20000; i += 7) {
    const TTreeNode found = tree.FindChild(groups[i % 50], "n" + std::to_string(i / 100));
    ASSERT_FALSE(found.IsNull()) << i;
    EXPECT_EQ(found.Parent(), groups[i % 50]);
    // The link of the first of the two equal nodes: for i = 77 that is 0 + 27 = 27, not 77.
    EXPECT_EQ(found.Link(), i / 100 * 100 + i % 50) << i;
  }
  // The last label is 19999 / 100, "n199", so this one was never added.
  EXPECT_TRUE(tree.FindChild(groups[0], "n200").IsNull());
}

TEST(TreeViewNodes, TheNullHandleAndForeignNodesAreRefused) {
  // Two trees, because a handle from a must be refused by b even though the node itself is alive.
  TTreeView a(nullptr), b(nullptr);
  const TTreeNode node = a.AddChild({}, "x");
  EXPECT_THROW(TTreeNode().Text(), std::logic_error);
  EXPECT_THROW(TTreeNode().GetNext(), std::logic_error);
  EXPECT_THROW(b.AddChild(node, "y"), std::logic_error);
  EXPECT_THROW(b.Select(node), std::logic_error);
  // The refused AddChild left nothing behind.
  EXPECT_EQ(b.Count(), 0);
}

}  // namespace
