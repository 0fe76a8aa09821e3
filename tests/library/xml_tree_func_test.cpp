/*
 * Checks the helpers that grow a tree view from paths of labels, and two that replace characters
 * in wide strings. Tree labels are GBK byte strings, so the tests write them in UTF-8, convert
 * them through G and Path, and compare whole trees through Dump, which converts them back. The
 * link given with a path ends up on its last node; inner levels and dynasty roots show -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/XmlTreeFunc.h"
#include "tests/support/TestApp.h"

namespace {

AnsiString G(const char* utf8) { return gbk::FromUtf8(utf8); }
std::vector<AnsiString> Path(std::initializer_list<const char*> utf8) {
  std::vector<AnsiString> path;
  for (const char* text : utf8) path.push_back(G(text));
  return path;
}

// The tree as lines "level label link" in pre-order, labels in UTF-8.
std::vector<std::string> Dump(const TTreeView& tree) {
  std::vector<std::string> lines;
  // GetNext also steps into children, so the level printed first is what keeps the nesting visible
  // in a flat list. A null node ends the walk.
  for (TTreeNode n = tree.GetFirstNode(); !n.IsNull(); n = n.GetNext())
    lines.push_back(std::to_string(n.Level()) + " " + gbk::ToUtf8(n.Text()) + " " + std::to_string(n.Link()));
  return lines;
}

TEST(FindChildByText, FindsTheFirstExactMatchUnderTheParentOnly) {
  TTreeView tree(nullptr);
  const TTreeNode tang = tree.AddChild({}, G("唐"));
  const TTreeNode song = tree.AddChild({}, G("宋"));
  const TTreeNode first = tree.AddChild(tang, G("李白"));
  tree.AddChild(tang, G("李白"));
  const TTreeNode underSong = tree.AddChild(song, G("李白"));

  EXPECT_EQ(FindChildByText(tree, {}, G("宋")), song);
  EXPECT_EQ(FindChildByText(tree, tang, G("李白")), first);
  EXPECT_EQ(FindChildByText(tree, song, G("李白")), underSong);
  // This label exists only one level down, so a search among the roots must not descend.
  EXPECT_TRUE(FindChildByText(tree, {}, G("李白")).IsNull());
  // A trailing blank or a mere beginning of the label is no match: whole labels are compared.
  EXPECT_TRUE(FindChildByText(tree, tang, G("李白 ")).IsNull());
  EXPECT_TRUE(FindChildByText(tree, tang, G("李")).IsNull());
  // The node has no children, and its own label does not count as a match.
  EXPECT_TRUE(FindChildByText(tree, first, G("李白")).IsNull());
}

TEST(AddTreePath, SharesInnerLevelsAndAlwaysAppendsTheLeaf) {
  TTreeView tree(nullptr);
  const TTreeNode a = AddTreePath(tree, Path({"唐", "李白", "静夜思"}), 0);
  AddTreePath(tree, Path({"宋", "苏轼", "水调歌头"}), 1);
  const TTreeNode b = AddTreePath(tree, Path({"唐", "李白", "静夜思"}), 2);
  AddTreePath(tree, Path({"唐", "杜甫", "春望"}), 3);
  // 李白 already stands under 唐, but a level is shared only below the parent reached so far, so 宋
  // gets its own 李白.
  AddTreePath(tree, Path({"宋", "李白", "静夜思"}), 4);

  EXPECT_EQ(Dump(tree),
            (std::vector<std::string>{"0 唐 -1", "1 李白 -1", "2 静夜思 0", "2 静夜思 2", "1 杜甫 -1", "2 春望 3",
                                      "0 宋 -1", "1 苏轼 -1", "2 水调歌头 1", "1 李白 -1", "2 静夜思 4"}));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Parent(), b.Parent());
  EXPECT_EQ(b.Link(), 2);
}

TEST(AddTreePath, ShortAndEmptyPaths) {
  TTreeView tree(nullptr);
  // A path without levels has no last node to return, so the result is null and the tree stays
  // empty.
  EXPECT_TRUE(AddTreePath(tree, {}, 7).IsNull());
  EXPECT_EQ(tree.Count(), 0);

  const TTreeNode one = AddTreePath(tree, Path({"唐"}), 5);
  const TTreeNode again = AddTreePath(tree, Path({"唐"}), 6);  // the last level is never shared
  // Here 唐 is an inner level and may be shared; of the two roots with that label the first is
  // taken. The empty leaf shows in the dump as two blanks between level and link.
  const TTreeNode under = AddTreePath(tree, Path({"唐", ""}), 8);
  EXPECT_EQ(Dump(tree), (std::vector<std::string>{"0 唐 5", "1  8", "0 唐 6"}));
  EXPECT_EQ(under.Parent(), one);
  EXPECT_NE(one, again);
}

TEST(AddTreePath, LabelsShareANodeWhenTheirGbkBytesAreEqual) {
  // Two different characters GBK lacks both become "?", so their paths meet.
  const AnsiString thai1 = gbk::FromUtf16(u"\u0E01"), thai2 = gbk::FromUtf16(u"\u0E02");
  ASSERT_EQ(thai1, "?");
  ASSERT_EQ(thai2, "?");
  TTreeView tree(nullptr);
  AddTreePath(tree, {thai1, G("作者"), G("甲")}, 0);
  AddTreePath(tree, {thai2, G("作者"), G("乙")}, 1);
  // "Tang" and "tang" differ in their bytes, so each starts its own root, and the author below is
  // not shared either.
  AddTreePath(tree, {"Tang", G("作者"), G("丙")}, 2);
  AddTreePath(tree, {"tang", G("作者"), G("丁")}, 3);
  EXPECT_EQ(Dump(tree), (std::vector<std::string>{"0 ? -1", "1 作者 -1", "2 甲 0", "2 乙 1", "0 Tang -1", "1 作者 -1",
                                                  "2 丙 2", "0 tang -1", "1 作者 -1", "2 丁 3"}));
}

TEST(AddDynastyRoots, AppendsTheElevenRootsInOrderWithoutLinks) {
  TTreeView tree(nullptr);
  AddDynastyRoots(tree);
  EXPECT_EQ(Dump(tree), (std::vector<std::string>{"0 先秦 -1", "0 汉 -1", "0 魏晋 -1", "0 晋 -1", "0 南北 -1",
                                                  "0 唐 -1", "0 宋 -1", "0 元 -1", "0 明 -1", "0 清 -1", "0 当代 -1"}));
  // A poem of an existing dynasty goes under its root; any other text starts a group after them.
  AddTreePath(tree, Path({"唐", "李白", "静夜思"}), 0);
  AddTreePath(tree, Path({"唐朝", "李白", "静夜思"}), 1);
  // Eleven roots, then two nodes for the poem under the existing 唐, then three for 唐朝, which needs
  // a root of its own: 16.
  EXPECT_EQ(tree.Count(), 11 + 2 + 3);
  EXPECT_EQ(FindChildByText(tree, {}, G("唐")).ChildCount(), 1);
  EXPECT_EQ(FindChildByText(tree, {}, G("当代")).GetNextSibling(), FindChildByText(tree, {}, G("唐朝")));
}

TEST(ReplaceAllW, ReplacesLeftToRightInOnePass) {
  struct Case {
    WideString text, pattern, replacement, expected;
  };
  // In the first case the scan takes "aa" at position 0, goes on behind it and finds a single "a"
  // left, which gives "ba". An empty pattern has nothing to look for, so the text comes back
  // unchanged.
  const Case cases[] = {
      {u"aaa", u"aa", u"b", u"ba"},              // no overlaps
      {u"abc", u"b", u"bb", u"abbc"},            // the replacement is not searched again
      {u"abc", u"b", u"", u"ac"},                // deletion
      {u"abc", u"", u"x", u"abc"},               // empty pattern
      {u"", u"a", u"x", u""},                    // empty text
      {u"", u"", u"x", u""},                     // both empty
      {u"abab", u"ab", u"ab", u"abab"},          // replaced by itself
      {u"xyz", u"xyz", u"", u""},                // the whole text
      {u"甲，乙，", u"，", u"、", u"甲、乙、"},  // Chinese text and marks
      {u"Aa", u"a", u"b", u"Ab"},                // exact, case-sensitive
      {u"abc", u"abcd", u"x", u"abc"},           // a pattern longer than the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAllW(c.text, c.pattern, c.replacement), c.expected)
        << gbk::Utf16ToUtf8(c.text) << " / " << gbk::Utf16ToUtf8(c.pattern);
  }
}

TEST(BlankPunctuation, ReplacesTheNineMarksByTwoSpacesEach) {
  EXPECT_EQ(BlankPunctuation(u"甲，乙。"), u"甲  乙  ");
  // Two characters and two marks of two blanks each make 1 + 2 + 1 + 2 = 6 units.
  EXPECT_EQ(BlankPunctuation(u"甲，乙。").size(), 6u);
  // The comma becomes two blanks and the blank after it stays, so three remain.
  EXPECT_EQ(BlankPunctuation(u", "), u"   ");
  for (char16_t mark : std::u16string_view(u"，。？！,.?!、")) {
    EXPECT_EQ(BlankPunctuation(WideString(u"a") + mark + u"b"), u"a  b") << int(mark);
  }
  const WideString kept = u"；：《》“”‘’（）—;:\"'()-\r\n";
  EXPECT_EQ(BlankPunctuation(kept), kept);
  // Line breaks are not among the marks, so the verse keeps its lines.
  EXPECT_EQ(BlankPunctuation(u"床前明月光，\r\n疑是地上霜。"), u"床前明月光  \r\n疑是地上霜  ");
}

}  // namespace
