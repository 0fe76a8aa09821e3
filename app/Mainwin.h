#pragma once
// The main window: its controls, the state it keeps outside them, and every handler of the
// program. The handlers are spread over the Mainwin*.cpp files by concern.
#include <memory>
#include <string>
#include <vector>

#include "app/PoemIndex.h"
#include "platform/controls/Actions.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ControlBar.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Panel.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/Label.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/TreeView.h"
#include "platform/shell/ShellExecute.h"
#include "platform/xml/XmlDocument.h"

class TPreWin : public TForm {
 public:
  // Creates the window with its controls in their design state, then runs FormCreate.
  // `launcher` opens help and web links (tests pass a recording one).
  explicit TPreWin(std::unique_ptr<IShellLauncher> launcher = nullptr);
  ~TPreWin() override;

  // ---- Start-up and shut-down
  void FormCreate();
  void FormClose();
  void FormDestroy();
  void N25Click();

  // ---- Poem index and tree
  // Builds the poem index of the collection being taken into effect (no bookmark is involved).
  void LoadPoemBoomMarkExecute();
  void LoadPoemExecute();
  // The path of child `poem` of the root element, from its index entry (the same texts as its
  // elements in the document).
  std::vector<AnsiString>& GetPoemPath(int poem);
  void SelectFirstPoem();
  void ToolButton3Click();
  void ToolButton4Click();

  // ---- Poem display
  void PoemTreeChange(TTreeNode node);
  void SymbolBtnClick();

  // ---- Search and opening another collection
  void SearchBtnClick();
  void SearchPoemExecute();
  void ChooseXmlExecute();

  // ---- Preview text layer
  void RefreshTextExecute();
  void ResetTextExecute();
  void FontBoxDrawItem(TComboBox& control, int index, const TRect& rect, TOwnerDrawState state, TCanvas& canvas);
  void FontColorPanelClick();
  void Memo1Change();
  void Memo1Exit();
  void FontBoxSelect();
  void FontSizeBoxSelect();
  void LineBlankBoxSelect();

  // ---- Preview geometry, wallpaper size, dragging
  void ShowPanelResize();
  void PreViewPanelResize();
  void mnuLargeClick();
  void mnuMidClick();
  void mnuLittleClick();
  void CustomScreenSizeMnuClick();
  // The V actions centre across the width (they set Left), the H actions across the height (Top).
  void ImgVCenterExecute();
  void ImgHCenterExecute();
  void TextVCenterExecute();
  void TextHCenterExecute();
  void FrontImageMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FrontImageMouseMove(TShiftState shift, int x, int y);
  void FrontImageMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void TextImageMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void TextImageMouseMove(TShiftState shift, int x, int y);
  void TextImageMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void BgColorPanelClick();

  // ---- Foreground picture
  void OpenImageExecute();
  void ReLoadImageExecute();
  void N301Click();
  void N31Click();
  void N302Click();
  void N401Click();
  void N501Click();
  void N601Click();
  void N701Click();
  void N801Click();
  void N901Click();
  void N1001Click();
  void N1201Click();
  void N1501Click();
  void N19Click();
  void mnuNopictureClick();

  // ---- Composition, saving, wallpaper
  void DrawSaveBmpExecute();
  void SaveImageExecute();
  void SetAsWallPaperExecute();
  void WriteNewWallPaperExecute();

  // ---- Settings file
  void ReadIniExecute();
  void WriteIniExecute();

  // ---- Help
  void N13Click();
  void N14Click();
  void AboutMnuClick();

  // ---- Controls (owned by the window; see MainwinLayout.cpp)
  TControlBar* TopCtrlBar = nullptr;
  TToolBar* ToolBar3 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TToolButton* ToolButton6 = nullptr;
  TToolButton* ToolButton7 = nullptr;
  TPanel* BgPanel = nullptr;
  TPanel* Panel2 = nullptr;
  TLabel* Label1 = nullptr;
  TPanel* BgColorPanel = nullptr;
  TLabel* Label2 = nullptr;
  TPanel* FontColorPanel = nullptr;
  TPanel* FontPanel = nullptr;
  TComboBox* FontBox = nullptr;
  TComboBox* FontSizeBox = nullptr;
  TComboBox* LineBlankBox = nullptr;
  TToolBar* AlignTool = nullptr;
  // VTextBtn lays the text out in rows, HTextBtn in columns (vertical text).
  TToolButton* VTextBtn = nullptr;
  TToolButton* HTextBtn = nullptr;
  TToolButton* SymbolBtn = nullptr;
  TToolBar* FontTool = nullptr;
  TToolButton* BoldBtn = nullptr;
  TToolButton* ItalicBtn = nullptr;
  TToolButton* UnderlineBtn = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPanel* TextPanel = nullptr;
  TControlBar* ControlBar1 = nullptr;
  TToolBar* ToolBar2 = nullptr;
  TToolButton* ToolButton3 = nullptr;
  TToolButton* ToolButton4 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* SearchBtn = nullptr;
  TPanel* Panel1 = nullptr;
  TTreeView* PoemTree = nullptr;
  TSplitter* Splitter2 = nullptr;
  TPanel* MemoPanel = nullptr;
  TMemo* Memo1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPanel* ShowPanel = nullptr;
  TPanel* PreViewPanel = nullptr;
  TImage* FrontImage = nullptr;
  TImage* TextImage = nullptr;
  TImage* TempImage = nullptr;

  // ---- Non-visual components
  std::unique_ptr<TImageList> ImageList1;
  std::unique_ptr<TActionManager> ActionManager1;
  TAction* OpenImage = nullptr;
  TAction* SaveImage = nullptr;
  TAction* RefreshText = nullptr;
  TAction* LoadPoem = nullptr;
  TAction* LoadPoemBoomMark = nullptr;
  TAction* ReLoadImage = nullptr;
  TAction* ReadIni = nullptr;
  TAction* WriteIni = nullptr;
  TAction* SetAsWallPaper = nullptr;
  TAction* DrawSaveBmp = nullptr;
  TAction* WriteNewWallPaper = nullptr;
  TAction* ResetText = nullptr;
  TAction* ImgVCenter = nullptr;
  TAction* ImgHCenter = nullptr;
  TAction* TextVCenter = nullptr;
  TAction* TextHCenter = nullptr;
  TAction* SearchPoem = nullptr;
  TAction* ChooseXml = nullptr;

  std::unique_ptr<TMainMenu> MainMenu1;
  TMenuItem* N20 = nullptr;
  TMenuItem* N21 = nullptr;
  TMenuItem* N23 = nullptr;
  TMenuItem* mnuNopicture = nullptr;
  TMenuItem* N27 = nullptr;
  TMenuItem* N25 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* mnuLarge = nullptr;
  TMenuItem* mnuMid = nullptr;
  TMenuItem* mnuLittle = nullptr;
  TMenuItem* CustomScreenSizeMnu = nullptr;
  TMenuItem* N16 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N13 = nullptr;
  TMenuItem* N14 = nullptr;
  TMenuItem* AboutMnu = nullptr;

  std::unique_ptr<TPopupMenu> FrontImgPop;
  TMenuItem* N19 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N9 = nullptr;
  TMenuItem* N301 = nullptr;
  TMenuItem* N31 = nullptr;
  TMenuItem* N302 = nullptr;
  TMenuItem* N401 = nullptr;
  TMenuItem* N501 = nullptr;
  TMenuItem* N601 = nullptr;
  TMenuItem* N701 = nullptr;
  TMenuItem* N801 = nullptr;
  TMenuItem* N901 = nullptr;
  TMenuItem* N1001 = nullptr;
  TMenuItem* N1201 = nullptr;
  TMenuItem* N1501 = nullptr;
  std::unique_ptr<TPopupMenu> TextPop;
  TMenuItem* N18 = nullptr;
  TMenuItem* N17 = nullptr;

  std::unique_ptr<TOpenPictureDialog> OpenPictureDialog1;
  std::unique_ptr<TSavePictureDialog> SavePictureDialog1;
  std::unique_ptr<TOpenDialog> OpenDialog1;
  std::unique_ptr<TColorDialog> ColorDialog1;
  TXMLDocument PoemXml;

  // ---- State kept outside the controls
  int FDragX = 0;
  int FDragY = 0;
  bool FFrontDragging = false;
  bool FTextDragging = false;
  std::string FFrontFileName;  // a file system path
  int FLineBlank = 0;
  int FWallpaperHeight = 0;
  int FWallpaperWidth = 0;
  double FScale = 0;
  double FZoom = 0;
  WideString FSearchWord;

 private:
  void CreateComponents();
  void CreateMenus();
  void CreateActions();
  void CreateDialogs();
  void BindEvents();
  // The lines of the text box as the text layer draws them.
  std::vector<AnsiString> MemoLines() const;
  // Shows the poem of a leaf's link in the text box, punctuation as SymbolBtn says.
  void ShowPoemText(const Poem& poem);
  void SetZoom(double zoom);
  void SizeFrontImage();
  void SetWallpaperSize(int width, int height);
  // Takes a loaded document into effect with its new index and rebuilds the tree.
  void TakeCollectionIntoEffect(TXMLDocument document);
  std::string WallpaperPath() const;

  // The last group and author texts GetPoemPath converted, and their labels: poems in a row
  // mostly share them.
  struct LabelCache {
    WideString text;
    AnsiString label;
    bool valid = false;
  };
  LabelCache lastLabels_[2];

  std::unique_ptr<IShellLauncher> launcher_;
  TXMLDocument NewXml_;  // the document just loaded, until its index is built
};

// Sets a font from the tool bar's settings (face, colour, size, style).
void ApplyTextFont(TFont& font);

// Fits the preview again after a new wallpaper size; returns true.
bool UpdatePreview();

// The variables of the main window's unit.
extern TPreWin* PreWin;
extern PoemIndex PoemData;
extern std::vector<AnsiString> PathList;
extern AnsiString GroupKey;
extern AnsiString AuthorKey;
