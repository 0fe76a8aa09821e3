// The main window's start-up state, in its fixed order, and its shut-down.
#include <filesystem>

#include "app/Mainwin.h"
#include "app/MainwinLayout.h"
#include "platform/graphics/ScreenFonts.h"
#include "platform/system/Application.h"

TPreWin* PreWin = nullptr;
PoemIndex PoemData;
std::vector<AnsiString> PathList;
AnsiString GroupKey;
AnsiString AuthorKey;

TPreWin::TPreWin(std::unique_ptr<IShellLauncher> launcher)
    : launcher_(launcher ? std::move(launcher) : std::make_unique<TProcessLauncher>()) {
  PreWin = this;
  PoemData.clear();
  PathList.clear();
  GroupKey.clear();
  AuthorKey.clear();
  CreateComponents();
  Application->Dispatch([this] { FormCreate(); });
}

TPreWin::~TPreWin() {
  FormDestroy();
  if (PreWin == this) PreWin = nullptr;
}

void TPreWin::FormCreate() {
  const TScreenMetrics& screen = Application->Screen();
  if (screen.Width != kDesignScreenWidth) ScaleLayout(*this, screen.Width, kDesignScreenWidth);
  FontBox->SetItems(ScreenFontNames());
  ReadIniExecute();
  // The wallpaper covers the screen's real pixels; the controls above follow its logical width.
  FWallpaperWidth = screen.PixelWidth();
  FWallpaperHeight = screen.PixelHeight();
  PathList.clear();
  mnuLarge->SetChecked(FWallpaperWidth == 1024);
  mnuMid->SetChecked(FWallpaperWidth == 800);
  mnuLittle->SetChecked(FWallpaperWidth == 640);
  PreViewPanel->SetColor(BgColorPanel->Color());

  GroupKey = "era";
  AuthorKey = "arthur";
  const std::string collection = Application->ExeDir() + "poem.xml";
  std::error_code ec;
  if (std::filesystem::is_regular_file(collection, ec)) {
    // A collection that fails to load or to index is reported, and start-up goes on without one.
    Application->Dispatch([&] { TakeCollectionIntoEffect(TXMLDocument::LoadFromFile(collection)); });
  }

  FZoom = 1.0;
  OpenPictureDialog1->InitialDir = Application->ExeDir() + "samplepicture";
}

void TPreWin::FormClose() { WriteIniExecute(); }

void TPreWin::FormDestroy() {
  if (TempImage) TempImage->ClearPicture();
}

void TPreWin::N25Click() { Close(); }
