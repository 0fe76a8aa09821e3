/*
 * Declares a form that hands the typed word to PreWin; SearchForm points to the instance
 * constructed last.
 */
#pragma once
// The search word dialog.
#include "platform/controls/Form.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"

class TSearchForm : public TForm {
 public:
  TSearchForm();
  void Button1Click();
  void Button2Click();

  TLabel* Label1 = nullptr;
  TEdit* SearchEdt = nullptr;
  TLabel* Label2 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
};

extern TSearchForm* SearchForm;
