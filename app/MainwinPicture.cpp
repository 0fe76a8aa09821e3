// The foreground picture: choosing it, reading it again at a new zoom, and removing it.
#include "app/Mainwin.h"
#include "platform/picture/LoadGraphic.h"

void TPreWin::OpenImageExecute() {
  if (!OpenPictureDialog1->Execute()) return;
  FFrontFileName = OpenPictureDialog1->FileName;
  LoadPictureFromFile(FrontImage->Picture(), FFrontFileName);
  SizeFrontImage();
  FrontImage->SetLeft(5);
  FrontImage->SetTop(5);
  FrontImage->SetEnabled(true);
}

void TPreWin::ReLoadImageExecute() {
  if (OpenPictureDialog1->FileName.empty()) return;
  FFrontFileName = OpenPictureDialog1->FileName;
  try {
    LoadPictureFromFile(FrontImage->Picture(), FFrontFileName);
  } catch (...) {
    // The picture in memory stays; its preview size still follows the zoom the composition uses.
    SizeFrontImage();
    throw;
  }
  SizeFrontImage();
}

void TPreWin::SetZoom(double zoom) {
  FZoom = zoom;
  ReLoadImageExecute();
}

void TPreWin::N301Click() { SetZoom(0.1); }
void TPreWin::N31Click() { SetZoom(0.2); }
void TPreWin::N302Click() { SetZoom(0.3); }
void TPreWin::N401Click() { SetZoom(0.4); }
void TPreWin::N501Click() { SetZoom(0.5); }
void TPreWin::N601Click() { SetZoom(0.6); }
void TPreWin::N701Click() { SetZoom(0.7); }
void TPreWin::N801Click() { SetZoom(0.8); }
void TPreWin::N901Click() { SetZoom(0.9); }
void TPreWin::N1001Click() { SetZoom(1.0); }
void TPreWin::N1201Click() { SetZoom(1.2); }
void TPreWin::N1501Click() { SetZoom(1.5); }

void TPreWin::N19Click() {
  FrontImage->ClearPicture();
  FrontImage->SetEnabled(false);
}

void TPreWin::mnuNopictureClick() { N19Click(); }
