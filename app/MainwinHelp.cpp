// The Help menu: the help file, the maker's web site and the about box.
#include "app/Mainwin.h"
#include "dialogs/AboutKivo.h"

void TPreWin::N13Click() { ShellExecuteOpen("pelorin.chm", *launcher_); }
void TPreWin::N14Click() { ShellExecuteOpen(kMakerWebAddress, *launcher_); }
void TPreWin::AboutMnuClick() { AboutBox->ShowModal(); }
