/*
 * Builds the search form and passes its word on. The confirm button converts the edit box's GBK
 * text to UTF-16, stores it in PreWin and starts the search there; the cancel button only closes
 * the form, leaving the stored word as it was.
 */
#include "dialogs/SearchInput.h"

#include "app/Mainwin.h"
#include "platform/controls/ControlFonts.h"

TSearchForm* SearchForm = nullptr;

TSearchForm::TSearchForm() {
  SearchForm = this;
  SetCaption(u"查找");
  SetBorderStyle(TBorderStyle::ToolWindow);
  SetPosition(TPosition::MainFormCenter);
  MainForm = PreWin;
  SetWidth(381);
  SetHeight(137);
  Font().SetName("MS Sans Serif");

  Label1 = &Add<TLabel>();
  Label1->SetCaption(u"查找包含");
  Label1->SetBounds(10, 30, 72, 24);
  SetOwnFont(*Label1, "", 19);
  SearchEdt = &Add<TEdit>();
  SearchEdt->SetBounds(90, 20, 211, 32);
  SetOwnFont(*SearchEdt, "", 19);
  Label2 = &Add<TLabel>();
  Label2->SetCaption(u"的词句");
  Label2->SetBounds(310, 30, 54, 24);
  SetOwnFont(*Label2, "", 19);
  Button1 = &Add<TButton>();
  Button1->SetCaption(u"确定");
  Button1->SetBounds(90, 70, 75, 25);
  SetOwnFont(*Button1, "", 16);
  Button1->OnClick = [this] { Button1Click(); };
  Button2 = &Add<TButton>();
  Button2->SetCaption(u"取消");
  Button2->SetBounds(180, 70, 75, 25);
  SetOwnFont(*Button2, "", 16);
  Button2->OnClick = [this] { Button2Click(); };
  Button1->SetTabOrder(0);
  Button2->SetTabOrder(1);
  SearchEdt->SetTabOrder(2);
}

void TSearchForm::Button1Click() {
  PreWin->FSearchWord = gbk::ToUtf16(SearchEdt->Text());
  // An empty box still overwrites the stored word but starts no search. The form closes in both
  // cases, after the search call has returned.
  if (!PreWin->FSearchWord.empty()) PreWin->SearchPoemExecute();
  Close();
}

void TSearchForm::Button2Click() { Close(); }
