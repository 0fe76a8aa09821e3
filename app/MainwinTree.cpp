// The poem collection in effect, the poem tree, the display of the selected poem, the search
// and the opening of another collection.
#include "app/Mainwin.h"
#include "dialogs/SearchInput.h"
#include "library/XmlTreeFunc.h"
#include "library/safeop.h"
#include "platform/system/Application.h"
#include "platform/system/Exceptions.h"

namespace {

const AnsiString& UnknownLabel() {
  static const AnsiString label = gbk::FromUtf16(u"不详");
  return label;
}

bool Contains(const WideString& text, const WideString& word) {
  return !word.empty() && text.find(word) != WideString::npos;
}

}  // namespace

void TPreWin::TakeCollectionIntoEffect(TXMLDocument document) {
  NewXml_ = std::move(document);
  try {
    LoadPoemBoomMarkExecute();
  } catch (...) {
    NewXml_ = TXMLDocument();
    throw;
  }
  LoadPoemExecute();
}

void TPreWin::LoadPoemBoomMarkExecute() {
  std::vector<Poem> index = BuildPoemIndex(NewXml_);
  // Only a complete index takes effect, together with the document it was built from.
  PoemData = std::move(index);
  PoemXml = std::move(NewXml_);
  NewXml_ = TXMLDocument();
}

std::vector<AnsiString>& TPreWin::GetPoemPath(const IXMLNode& poemNode) {
  PathList.clear();
  for (const AnsiString* key : {&GroupKey, &AuthorKey}) {
    WideString text = GetChildText(poemNode, *key);
    PathList.push_back(text.empty() ? UnknownLabel() : gbk::FromUtf16(text));
  }
  PathList.push_back(gbk::FromUtf16(GetChildText(poemNode, "title")));
  return PathList;
}

void TPreWin::LoadPoemExecute() {
  PoemTree->Clear();
  IXMLNode root = PoemXml.DocumentElement();
  if (GroupKey == "era") AddDynastyRoots(*PoemTree);
  {
    TTreeUpdateGuard suspended(*PoemTree);
    const int n = root.ChildCount();
    for (int i = 0; i < n; ++i) AddTreePath(*PoemTree, GetPoemPath(root.Child(i)), i);
  }
  if (Memo1->Text().empty()) SelectFirstPoem();
}

void TPreWin::SelectFirstPoem() {
  if (PoemTree->Count() <= 3 || !PoemTree->Selected().IsNull()) return;
  PoemTree->Select(PoemTree->GetFirstNode());
  for (TTreeNode node = PoemTree->Selected(); !node.IsNull() && node.Level() != 2; node = PoemTree->Selected()) {
    PoemTree->Select(node.GetNext());
  }
}

void TPreWin::ToolButton3Click() {
  GroupKey = "era";
  AuthorKey = "arthur";
  LoadPoemExecute();
}

void TPreWin::ToolButton4Click() {
  GroupKey = "style";
  AuthorKey = "arthur";
  LoadPoemExecute();
}

void TPreWin::ShowPoemText(const Poem& poem) {
  Memo1->SetText(gbk::FromUtf16(SymbolBtn->Down() ? poem.Context : BlankPunctuation(poem.Context)));
}

void TPreWin::PoemTreeChange(TTreeNode) {
  TTreeNode node = PoemTree->Selected();
  if (!node.IsNull() && node.Level() >= 2) {
    const Poem& poem = PoemData.at(static_cast<size_t>(node.Link()));
    StatusBar1->SetPanelText(0, gbk::FromUtf16(poem.Era));
    StatusBar1->SetPanelText(1, gbk::FromUtf16(poem.Style));
    StatusBar1->SetPanelText(2, gbk::FromUtf16(poem.Arthur));
    StatusBar1->SetPanelText(3, gbk::FromUtf16(poem.Title));
    ShowPoemText(poem);
  }
  RefreshTextExecute();
}

void TPreWin::SymbolBtnClick() {
  TTreeNode node = PoemTree->Selected();
  if (!node.IsNull() && node.Level() == 2) ShowPoemText(PoemData.at(static_cast<size_t>(node.Link())));
  RefreshTextExecute();
}

void TPreWin::SearchBtnClick() { SearchForm->ShowModal(); }

void TPreWin::SearchPoemExecute() {
  PoemTree->Clear();
  IXMLNode root = PoemXml.DocumentElement();
  {
    TTreeUpdateGuard suspended(*PoemTree);
    const int n = root.ChildCount();
    for (int i = 0; i < n; ++i) {
      const Poem& poem = PoemData.at(static_cast<size_t>(i));
      if (Contains(poem.Context, FSearchWord) || Contains(poem.Title, FSearchWord)) {
        AddTreePath(*PoemTree, GetPoemPath(root.Child(i)), i);
      }
    }
  }
  SelectFirstPoem();
}

void TPreWin::ChooseXmlExecute() {
  OpenDialog1->InitialDir = Application->ExeDir();
  if (!OpenDialog1->Execute()) return;

  TXMLDocument document;
  try {
    document = TXMLDocument::LoadFromFile(OpenDialog1->FileName);
  } catch (const EDOMParseError&) {
    Application->UI().MessageBox(u"不是合法的XML文件", TMessageKind::Plain);
    return;
  }

  IXMLNode root = document.DocumentElement();
  IXMLNode first = root.NodeName() == "allpoem" ? root.ChildByName("poem") : IXMLNode();
  bool complete = !first.IsNull();
  for (const char* field : {"title", "arthur", "context", "era", "style"}) {
    complete = complete && !first.ChildByName(field).IsNull();
  }
  if (!complete) {
    Application->UI().MessageBox(u"文件结构不符合要求，无法读入", TMessageKind::Plain);
    return;
  }
  TakeCollectionIntoEffect(std::move(document));
}
