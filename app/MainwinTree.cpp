// The poem collection in effect, the poem tree, the display of the selected poem, the search
// and the opening of another collection.
#include "app/Mainwin.h"
#include "dialogs/SearchInput.h"
#include "library/XmlTreeFunc.h"
#include "library/safeop.h"
#include "platform/system/Application.h"
#include "platform/system/Exceptions.h"

namespace {

// Decides which poem collection is in effect and rebuilds the tree, the text box and the status
// bar from it. A document comes from start-up or from ChooseXmlExecute to
// TakeCollectionIntoEffect, which indexes it and then fills the tree. A poem's number is both its
// entry in PoemData and its child position in PoemXml, and the tree nodes carry it as their link,
// so index and document must be replaced together. GroupKey and AuthorKey choose the two upper
// tree levels.
const AnsiString& UnknownLabel() {
  static const AnsiString label = gbk::FromUtf16(u"不详");
  return label;
}

// An empty word matches nothing here, whereas find alone would report it at position 0.
bool Contains(std::u16string_view text, std::u16string_view word) {
  return !word.empty() && text.find(word) != std::u16string_view::npos;
}

}  // namespace

void TPreWin::TakeCollectionIntoEffect(TXMLDocument document) {
  NewXml_ = std::move(document);
  try {
    LoadPoemBoomMarkExecute();
  } catch (...) {
    // The build failed before PoemData or PoemXml was assigned, so the former collection stays in
    // effect and only the candidate is dropped.
    NewXml_ = TXMLDocument();
    throw;
  }
  LoadPoemExecute();
}

void TPreWin::LoadPoemBoomMarkExecute() {
  PoemIndex index = BuildPoemIndex(NewXml_);
  // Only a complete index takes effect, together with the document it was built from.
  PoemData = std::move(index);
  PoemXml = std::move(NewXml_);
  NewXml_ = TXMLDocument();
}

// Refills the shared PathList with group, author and title, so the returned reference holds this
// poem's path only until the next call. The last label of each upper level is cached, which spares
// the GBK conversion when neighbouring poems share a group or an author.
std::vector<AnsiString>& TPreWin::GetPoemPath(int poem) {
  const auto entry = static_cast<std::size_t>(poem);
  PathList.resize(3);
  const AnsiString* keys[] = {&GroupKey, &AuthorKey};
  for (int level = 0; level < 2; ++level) {
    WideString read;  // a key the index does not keep is read from the poem's node
    std::u16string_view text;
    if (const auto kept = PoemData.FieldText(entry, *keys[level])) {
      text = *kept;
    } else {
      read = GetChildText(PoemXml.DocumentElement().Child(poem), *keys[level]);
      text = read;
    }
    LabelCache& cache = lastLabels_[level];
    // The valid flag tells a cache not yet filled from one that holds an empty text, whose label
    // is the one for unknown.
    if (!cache.valid || cache.text != text) {
      // The text is copied because the view may point into read, which ends with this pass of the
      // loop.
      cache.text.assign(text);
      cache.label = text.empty() ? UnknownLabel() : gbk::FromUtf16(text);
      cache.valid = true;
    }
    PathList[level] = cache.label;
  }
  PathList[2] = gbk::FromUtf16(*PoemData.FieldText(entry, "title"));
  return PathList;
}

void TPreWin::LoadPoemExecute() {
  PoemTree->Clear();
  IXMLNode root = PoemXml.DocumentElement();
  if (GroupKey == "era") AddDynastyRoots(*PoemTree);
  {
    TTreeUpdateGuard suspended(*PoemTree);
    const int n = root.ChildCount();
    for (int i = 0; i < n; ++i) AddTreePath(*PoemTree, GetPoemPath(i), i);
  }
  // A text already in the memo is kept; only an empty memo leads to a poem being selected.
  if (Memo1->Text().empty()) SelectFirstPoem();
}

void TPreWin::SelectFirstPoem() {
  if (PoemTree->Count() <= 3 || !PoemTree->Selected().IsNull()) return;
  PoemTree->Select(PoemTree->GetFirstNode());
  // Steps the selection forward to the first node at level 2, a title below its group and author,
  // passing over roots without poems. It stops with nothing selected when the nodes run out.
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
  // Group and author nodes stand for no single poem, so the memo and status bar keep their
  // contents, though the layer is still rendered.
  if (!node.IsNull() && node.Level() >= 2) {
    const Poem poem = PoemData.at(static_cast<size_t>(node.Link()));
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
      const auto entry = static_cast<size_t>(i);
      if (PoemData.ContextContains(entry, FSearchWord) || Contains(*PoemData.FieldText(entry, "title"), FSearchWord)) {
        // A hit keeps its number in the whole collection, not its place among the hits, so
        // selecting it still finds the right entry in PoemData.
        AddTreePath(*PoemTree, GetPoemPath(i), i);
      }
    }
  }
  SelectFirstPoem();
}

void TPreWin::ChooseXmlExecute() {
  OpenDialog1->InitialDir = Application->ExeDir();
  if (!OpenDialog1->Execute()) return;

  // The document stays local until every check has passed, so a cancelled or rejected choice
  // leaves the present collection untouched.
  TXMLDocument document;
  try {
    document = TXMLDocument::LoadFromFile(OpenDialog1->FileName);
  } catch (const EDOMParseError&) {
    Application->UI().MessageBox(u"不是合法的XML文件", TMessageKind::Plain);
    return;
  }

  IXMLNode root = document.DocumentElement();
  IXMLNode first = root.NodeName() == "allpoem" ? root.ChildByName("poem") : IXMLNode();
  // Only the first poem's fields are checked. When there is none, complete is already false and
  // the loop below never asks the null node for a child.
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
