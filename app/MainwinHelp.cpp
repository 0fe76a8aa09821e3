// The Help menu: the help file, the maker's web site and the about box.
#include "app/Mainwin.h"
#include "dialogs/AboutKivo.h"

void TPreWin::N13Click() { ShellExecuteOpen(*launcher_, "pelorin.chm"); }
void TPreWin::N14Click() { ShellExecuteOpen(*launcher_, kMakerWebAddress); }
void TPreWin::AboutMnuClick() { AboutBox->ShowModal(); }
