// The search dialog and the search, and opening another collection.
#include <filesystem>

#include "tests/app/MainwinFixture.h"

using Search = MainwinTest;

namespace {

MainwinTest::P MakePoem(std::string title, std::string era, std::string context) {
  return {std::move(title), "某", std::move(era), "s", std::move(context)};
}

}  // namespace

TEST_F(Search, MatchesTextThenTitleWithoutFixedRoots) {
  WriteFile("poem.xml", Collection({MakePoem("春晓", "唐", "处处闻啼鸟"), MakePoem("落花", "先秦", "无"),
                                    MakePoem("花间", "唐", "一壶酒"), MakePoem("无题", "宋", "人面桃花")}));
  Start();
  win->Memo1->SetText("keep");
  searchForm->SearchEdt->SetText(gbk::FromUtf16(u"花"));
  searchForm->Button1Click();
  EXPECT_EQ(win->FSearchWord, u"花");
  // Groups in the order of their first match; a "先秦" match after a "唐" one stands after it.
  EXPECT_EQ(TreeDump(), (std::vector<std::string>{"先秦", "  某", "    落花", "唐", "  某", "    花间", "宋", "  某",
                                                  "    无题"}));
  EXPECT_EQ(gbk::ToUtf8(win->PoemTree->Selected().Text()), "落花");
  EXPECT_EQ(MemoUtf8(), "无");
}

TEST_F(Search, OneMatchIsNotSelectedAndNoMatchEmptiesTheTree) {
  WriteFile("poem.xml", Collection({MakePoem("春晓", "唐", "处处闻啼鸟"), MakePoem("静夜思", "唐", "床前\n明月光")}));
  Start();
  const std::string shown = MemoUtf8();
  win->FSearchWord = u"啼鸟";
  win->SearchPoemExecute();
  EXPECT_EQ(win->PoemTree->Count(), 3);
  EXPECT_TRUE(win->PoemTree->Selected().IsNull());
  // Never across a line break of the text.
  win->FSearchWord = u"床前明月";
  win->SearchPoemExecute();
  EXPECT_EQ(win->PoemTree->Count(), 0);
  EXPECT_EQ(MemoUtf8(), shown);
  // Latin letters match only in the same case.
  win->FSearchWord = u"A";
  win->SearchPoemExecute();
  EXPECT_EQ(win->PoemTree->Count(), 0);
}

TEST_F(Search, EmptyWordSearchesNothingAndNoDocumentFailsAfterEmptyingTheTree) {
  WriteFile("poem.xml", Collection({MakePoem("春晓", "唐", "x")}));
  Start();
  const int before = win->PoemTree->Count();
  searchForm->SearchEdt->SetText("");
  searchForm->Button1Click();
  EXPECT_EQ(win->PoemTree->Count(), before);
  EXPECT_TRUE(win->FSearchWord.empty());

  win->PoemXml = TXMLDocument();
  win->FSearchWord = u"x";
  EXPECT_FALSE(Application->Dispatch([this] { win->SearchPoemExecute(); }));
  EXPECT_EQ(Messages(), std::vector<std::string>{"No active document."});
  EXPECT_EQ(win->PoemTree->Count(), 0);
}

using OpenCollection = MainwinTest;

TEST_F(OpenCollection, RejectionsLeaveTheCollectionInEffect) {
  WriteFile("poem.xml", Collection({MakePoem("旧一", "唐", "旧"), MakePoem("旧二", "唐", "旧")}));
  const std::string complete = "<poem><title>t</title><arthur>a</arthur><context>c</context><era>e</era><style>s</style></poem>";
  struct Case {
    std::string file;
    std::string content;
    std::string message;
  } cases[] = {
      {"notxml.xml", "plain text", "不是合法的XML文件"},
      {"missing.xml", "", "不是合法的XML文件"},
      {"case.xml", "<Allpoem>" + complete + "</Allpoem>", "文件结构不符合要求，无法读入"},
      {"empty.xml", "<allpoem/>", "文件结构不符合要求，无法读入"},
      {"deep.xml", "<allpoem><poem><x><title>t</title><arthur>a</arthur><context>c</context><era>e</era><style>s</style></x></poem></allpoem>",
       "文件结构不符合要求，无法读入"},
      {"nostyle.xml", "<allpoem><poem><title>t</title><arthur>a</arthur><context>c</context><era>e</era></poem></allpoem>",
       "文件结构不符合要求，无法读入"},
      {"cdata.xml", "<allpoem>" + complete + "<poem><context><![CDATA[x]]></context></poem></allpoem>",
       "Element does not contain a single text node."},
  };
  Start();
  const auto tree = TreeDump();
  const std::string memo = MemoUtf8();
  for (const auto& c : cases) {
    if (!c.content.empty()) WriteFile(c.file, c.content);
    TestUi().messages.clear();
    TestUi().fileAnswers.push_back((dir / c.file).string());
    Application->Dispatch([this] { win->ChooseXmlExecute(); });
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.file;
    EXPECT_EQ(TreeDump(), tree) << c.file;
    EXPECT_EQ(MemoUtf8(), memo) << c.file;
    EXPECT_EQ(PoemData.size(), 2u) << c.file;
    // The program's folder: the start folder, then the folder of the file chosen last (the same).
    EXPECT_EQ((std::filesystem::path(TestUi().fileRequests.back().initialDir) / "").lexically_normal(),
              std::filesystem::path(Application->ExeDir()).lexically_normal())
        << c.file;
  }
  // The plain messages carry no icon; the index failure goes to the default error box.
  TestUi().messages.clear();
  TestUi().fileAnswers.push_back((dir / "case.xml").string());
  win->ChooseXmlExecute();
  ASSERT_EQ(TestUi().messages.size(), 1u);
  EXPECT_EQ(TestUi().messages[0].kind, TMessageKind::Plain);
}

TEST_F(OpenCollection, AFailedIndexBuildKeepsTheDocumentAndIndexInEffectTogether) {
  WriteFile("poem.xml", Collection({MakePoem("旧一", "唐", "旧甲"), MakePoem("旧二", "宋", "旧乙")}));
  WriteFile("bad.xml", "<allpoem><poem><title>新</title><arthur>a</arthur><context>新</context><era>e</era>"
                       "<style>s</style></poem><poem><title>新二</title></poem><poem><era><b/></era></poem></allpoem>");
  Start();
  TestUi().fileAnswers.push_back((dir / "bad.xml").string());
  Application->Dispatch([this] { win->ChooseXmlExecute(); });
  ASSERT_EQ(PoemData.size(), 2u);
  EXPECT_EQ(PoemData[1].Title, u"旧二");
  EXPECT_EQ(PoemData[1].Context, u"旧乙");
  // A later rebuild and a search read the old document and index, and they agree.
  win->Memo1->SetText("");
  win->ToolButton4Click();
  EXPECT_EQ(TreeDump(), (std::vector<std::string>{"s", "  某", "    旧一", "    旧二"}));
  EXPECT_EQ(MemoUtf8(), "旧甲");
  win->ToolButton3Click();
  win->FSearchWord = u"乙";
  win->SearchPoemExecute();
  EXPECT_EQ(TreeDump(), (std::vector<std::string>{"宋", "  某", "    旧二"}));
}

TEST_F(OpenCollection, AcceptedFileReplacesTheCollection) {
  Start();  // no poem.xml: no collection at start
  WriteFile("gb.xml", std::string("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<allpoem><!-- c -->"
                                  "<poem><title>") + gbk::FromUtf8("t一") + "</title><arthur>" +
                          gbk::FromUtf8("\xe5\x96\x86") /* 喆, outside GB2312 but in GBK */ +
                          "</arthur><context>c</context><era>" + gbk::FromUtf8("唐") + "</era><style>s</style></poem></allpoem>");
  TestUi().fileAnswers.push_back((dir / "gb.xml").string());
  win->ChooseXmlExecute();
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(PoemData.size(), 2u);
  EXPECT_EQ(PoemData[1].Arthur, u"喆");
  // Grouped by dynasty with the fixed roots; the text box was empty, so the first poem shows.
  EXPECT_EQ(gbk::ToUtf8(win->PoemTree->GetFirstNode().Text()), "先秦");
  EXPECT_EQ(MemoUtf8(), "c");
  // A cancelled dialog changes nothing.
  TestUi().fileAnswers.push_back(std::nullopt);
  win->ChooseXmlExecute();
  EXPECT_EQ(PoemData.size(), 2u);
}

// The collection and the picture chosen last outside the start folders are offered again in their
// own folders, so that confirming at once reads them and not a file of that name in the start folder.
TEST_F(OpenCollection, TheDialogsOpenWhereTheFileChosenLastLies) {
  Start();
  const std::filesystem::path other = dir / "other";
  std::filesystem::create_directories(other);
  TestUi().fileAnswers = {(other / "gb.xml").string(), std::nullopt, (other / "a.jpg").string(), std::nullopt};
  Application->Dispatch([this] { win->ChooseXmlExecute(); });
  win->ChooseXmlExecute();
  Application->Dispatch([this] { win->OpenImageExecute(); });
  win->OpenImageExecute();
  ASSERT_EQ(TestUi().fileRequests.size(), 4u);
  EXPECT_EQ(TestUi().fileRequests[1].initialDir, other.string());
  EXPECT_EQ(TestUi().fileRequests[1].fileName, (other / "gb.xml").string());
  EXPECT_EQ(TestUi().fileRequests[2].initialDir, Application->ExeDir() + "samplepicture");
  EXPECT_EQ(TestUi().fileRequests[3].initialDir, other.string());
  EXPECT_EQ(TestUi().fileRequests[3].fileName, (other / "a.jpg").string());
}
