// The poem tree by dynasty and by metre, the display of the selected poem, and punctuation.
#include "tests/app/MainwinFixture.h"

namespace {

// The order matters, since the tests compare it with the tree's dump. These roots appear even
// without poems, but only when grouping by dynasty.
const std::vector<std::string> kFixedRoots = {"先秦", "汉", "魏晋", "晋", "南北", "唐", "宋", "元", "明", "清", "当代"};

}  // namespace

using PoemTree = MainwinTest;

TEST_F(PoemTree, EmptyRootGivesTheFixedRootsByDynastyAndNothingByMetre) {
  WriteFile("poem.xml", "<allpoem/>");
  Start();
  EXPECT_EQ(TreeDump(), kFixedRoots);
  EXPECT_TRUE(win->PoemTree->Selected().IsNull());
  win->ToolButton4Click();
  EXPECT_EQ(win->PoemTree->Count(), 0);
  EXPECT_TRUE(win->PoemTree->Selected().IsNull());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PoemTree, OnePoemByMetreHasThreeNodesAndNoSelection) {
  WriteFile("poem.xml", Collection({{"静夜思", "李白", "唐", "五言绝句", "床前明月光，\n疑是地上霜。"}}));
  Start();
  // By dynasty the tree has more than three nodes, so the poem is selected at start.
  EXPECT_EQ(win->PoemTree->Count(), 13);
  ASSERT_FALSE(win->PoemTree->Selected().IsNull());
  // Levels count from 0: dynasty, author, poem. The 13 nodes are the eleven fixed roots plus one
  // author and one poem.
  EXPECT_EQ(win->PoemTree->Selected().Level(), 2);
  EXPECT_EQ(MemoUtf8(), "床前明月光，\r\n疑是地上霜。");
  EXPECT_EQ(gbk::ToUtf8(win->StatusBar1->PanelText(0)), "唐");
  EXPECT_EQ(gbk::ToUtf8(win->StatusBar1->PanelText(1)), "五言绝句");
  EXPECT_EQ(gbk::ToUtf8(win->StatusBar1->PanelText(2)), "李白");
  EXPECT_EQ(gbk::ToUtf8(win->StatusBar1->PanelText(3)), "静夜思");

  // A rebuild selects a poem only when the text box is empty. Without this step the missing
  // selection below could be blamed on leftover text instead of the tree having just three nodes.
  win->Memo1->SetText("");
  win->ToolButton4Click();
  EXPECT_EQ(TreeDump(), (std::vector<std::string>{"五言绝句", "  李白", "    静夜思"}));
  EXPECT_TRUE(win->PoemTree->Selected().IsNull());
}

TEST_F(PoemTree, GroupsFollowFixedRootsThenFirstPoems) {
  WriteFile("poem.xml", Collection({
                            {"甲", "A", "唐代", "s", "一"},
                            {"乙", "B", "唐", "s", "二"},
                            {"丙", "", "", "s", "三"},
                            {"丁", "C", "tang", "s", "四"},
                            {"戊", "C", "Tang", "s", "五"},
                            {"己", "B", "唐", "s", "六"},
                        }));
  Start();
  // An era must equal a fixed root exactly to go under it, so "唐代" gets a root of its own after
  // the fixed ones, and "tang" and "Tang" stay apart. New roots follow the order of their first
  // poem. Author B's two poems share a node although others lie between them, author C appears
  // once under each era, and an absent era or author becomes "不详".
  std::vector<std::string> expected = {"先秦", "汉", "魏晋", "晋", "南北", "唐", "  B", "    乙", "    己",
                                       "宋", "元", "明", "清", "当代", "唐代", "  A", "    甲", "不详",
                                       "  不详", "    丙", "tang", "  C", "    丁", "Tang", "  C", "    戊"};
  EXPECT_EQ(TreeDump(), expected);
  // The walk starts at the fixed roots, so the "唐" poem wins over the earlier "唐代" one.
  EXPECT_EQ(gbk::ToUtf8(win->PoemTree->Selected().Text()), "乙");
}

TEST_F(PoemTree, CommentsAndEqualPoemsGetLeavesOfTheirOwn) {
  WriteFile("poem.xml",
            "<allpoem><poem><title>同</title><arthur>甲</arthur><era>宋</era><style>s</style><context>一</context></poem>"
            "<!-- a note -->"
            "<poem><title>同</title><arthur>甲</arthur><era>宋</era><style>s</style><context>二</context></poem></allpoem>");
  Start();
  win->Memo1->SetText("");
  win->ToolButton4Click();
  // The comment is an entry with empty fields, so it lands under "不详" twice and its leaf has an
  // empty label.
  EXPECT_EQ(TreeDump(), (std::vector<std::string>{"s", "  甲", "    同", "    同", "不详", "  不详", "    "}));
  // Each leaf shows its own poem through its link.
  TTreeNode first = win->PoemTree->GetFirstNode().GetFirstChild().GetFirstChild();
  TTreeNode second = first.GetNextSibling();
  // Visiting the second leaf first means that the return to the first must really change the text,
  // although both leaves look alike.
  win->PoemTree->Select(second);
  EXPECT_EQ(MemoUtf8(), "二");
  win->PoemTree->Select(first);
  EXPECT_EQ(MemoUtf8(), "一");
  // The link is the zero-based position in the index: the comment between the poems holds 1, so
  // the second poem is 2.
  EXPECT_EQ(second.Link(), 2);
}

TEST_F(PoemTree, LabelsAreComparedAsCodePageBytes) {
  // Two different characters that GBK lacks both become "?" and share one author node.
  WriteFile("poem.xml", Collection({{"一", "\xea\xb0\x80", "宋", "s", "x"}, {"二", "\xea\xb0\x81", "宋", "s", "y"}}));
  Start();
  win->Memo1->SetText("x");
  win->ToolButton4Click();
  EXPECT_EQ(TreeDump(), (std::vector<std::string>{"s", "  ?", "    一", "    二"}));
}

TEST_F(PoemTree, RebuildSelectsOnlyWhenTheTextBoxIsEmpty) {
  WriteFile("poem.xml", Collection({{"一", "甲", "宋", "s", "x"}, {"二", "乙", "宋", "s", "y"}}));
  Start();
  // A lone line break counts as text, so this rebuild neither selects a poem nor touches the box.
  win->Memo1->SetText("\r\n");
  win->ToolButton3Click();
  EXPECT_TRUE(win->PoemTree->Selected().IsNull());
  EXPECT_EQ(MemoUtf8(), "\r\n");
  win->Memo1->SetText("");
  win->ToolButton3Click();
  EXPECT_EQ(MemoUtf8(), "x");
}

TEST_F(PoemTree, NoCollectionReportsNoActiveDocument) {
  Start();
  EXPECT_EQ(win->PoemTree->Count(), 0);
  EXPECT_EQ(GroupKey, "era");
  // Dispatch returns false when the handler ends with an exception, whose message is then shown.
  // The list has one entry, so starting without poem.xml reported nothing.
  EXPECT_FALSE(Application->Dispatch([this] { win->ToolButton4Click(); }));
  EXPECT_EQ(Messages(), std::vector<std::string>{"No active document."});
  // The new grouping is stored before the failure and is not rolled back.
  EXPECT_EQ(GroupKey, "style");
  EXPECT_EQ(win->PoemTree->Count(), 0);
}

TEST_F(PoemTree, BrokenDefaultCollectionIsReportedAndStartUpGoesOn) {
  WriteFile("poem.xml", "<allpoem><poem>");
  Start();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Line"), std::string::npos);
  EXPECT_EQ(win->PoemTree->Count(), 0);
  // The zoom and the picture folder stand for start-up steps that must still take place after the
  // failed load.
  EXPECT_EQ(win->FZoom, 1.0);
  EXPECT_EQ(win->OpenPictureDialog1->InitialDir, dir.string() + "/samplepicture");
}

TEST_F(PoemTree, PunctuationBlankedWhenSymbolButtonIsUp) {
  WriteFile("poem.xml", Collection({{"一", "甲", "宋", "s", "甲，乙。"}, {"二", "乙", "宋", "s", "丙；丁：《戊》"}}));
  Start();
  EXPECT_EQ(MemoUtf8(), "甲，乙。");
  win->SymbolBtn->SetDown(false);
  win->SymbolBtnClick();
  // Each full-width mark gives way to two spaces, matching its two bytes in GBK.
  EXPECT_EQ(MemoUtf8(), "甲  乙  ");
  // A group node selected: the text box keeps the user's edits.
  win->Memo1->SetText("edited");
  // The first node is a dynasty root, which has no poem to show again, so the click must leave the
  // edited text alone.
  win->PoemTree->Select(win->PoemTree->GetFirstNode());
  win->SymbolBtnClick();
  EXPECT_EQ(MemoUtf8(), "edited");
  // The status bar still names the poem shown last; selecting a group does not clear it.
  EXPECT_EQ(gbk::ToUtf8(win->StatusBar1->PanelText(3)), "一");
}
