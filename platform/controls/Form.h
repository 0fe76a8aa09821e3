#pragma once
// A top-level window. Its Left and Top are the place of the window's frame on the screen, its
// Width and Height the size of the window inside the frame (so bounds read back and set again
// leave the window where it was); the client area is that size less the menu bar, if any.
#include <functional>
#include <optional>

#include "platform/controls/Control.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

class QEventLoop;
class FormWindow;

enum class TPosition { Designed, ScreenCenter, MainFormCenter };
// Dialog and ToolWindow windows cannot be resized; a tool window has only a close box.
enum class TBorderStyle { Sizeable, Dialog, ToolWindow };
enum class TWindowState { Normal, Minimized, Maximized };

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TForm : public TWinControl {
 public:
  // Forms are top-level: `parent` must be null.
  explicit TForm(TWinControl* parent = nullptr);
  ~TForm() override;

  const WideString& Caption() const { return caption_; }
  void SetCaption(const WideString& caption);

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int w);
  void SetClientHeight(int h);

  TColor Color() const { return color_; }
  void SetColor(TColor c);

  // The window's font, shown by every control without a font of its own. Changes made through
  // the reference reach the widgets with ApplyFont (Show, SetFont and ScaleControls call it).
  TFont& Font() { return font_; }
  void SetFont(const TFont& font);
  void ApplyFont();
  const TFont* OwnFont() const override { return &font_; }

  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  // The form that MainFormCenter centres over and that this window stays above. When null: the
  // active window if it is another form, else a sizeable form (a shown one first), else none
  // (centred on the screen).
  TForm* MainForm = nullptr;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);

  TWindowState WindowState() const;

  // Shows the window (placed by Position); the first time, every control inside has its first
  // showing, parents before children, before the window appears.
  void Show();
  void Hide();
  // Runs OnClose; when the handler fails the close is abandoned and the window stays open. The
  // window's close box does the same.
  void Close();
  std::function<void()> OnClose;

  // Shows the form modally through the application's user interface.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // A non-zero result ends a modal run.
  void SetModalResult(int result);
  // The modal run itself (used by the Qt user interface): shows the form application-modal and
  // runs until it is closed or hidden or a modal result is set; hides it afterwards.
  int RunModalLoop();
  bool InModalLoop() const { return modalLoop_ != nullptr; }

  // Scales every control inside by m / d: each edge rounded to the nearest pixel (halves away
  // from zero), and every font not taken from the parent, the window's own included. The
  // window's own place and size stay. Afterwards each control scales the sizes it keeps besides
  // its bounds (ScaleOwnSizes).
  void ScaleControls(int m, int d);

  // The window's menu bar: a bar that places itself across the top of the window, as the main
  // menu's does. A QMenuBar child of the window is found without being declared. The client area
  // follows the bar at once when the window is shown and when the bar is declared, and from the
  // event loop when the bar changes or goes.
  void SetMenuBar(QWidget* bar);
  // Its height (0 without one); the client area lies below it.
  int MenuBarHeight() const;
  QWidget* ClientWidget() const override;

  // Presses the default (Enter) or cancel (Esc) button of the window, if it has a usable one.
  bool PressDefaultButton();
  bool PressCancelButton();

 protected:
  void ApplyGeometry() override;
  void ApplyVisible() override;

 private:
  friend class FormWindow;
  FormWindow* Window() const;
  void ShowWindow();
  void PlaceForShowing();
  void ApplyBorderStyle();
  void LayoutInside();
  void MenuBarChanged();
  TForm* FindMainForm() const;
  // From the window: the close request; false when it is refused.
  bool CloseRequested();
  void WindowHidden();
  // From the window: the window system moved or resized it.
  void WindowGeometryChanged();

  WideString caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  TPosition position_ = TPosition::Designed;
  TBorderStyle borderStyle_ = TBorderStyle::Sizeable;
  int modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;
  bool adoptingGeometry_ = false;
  std::optional<TFont> appliedFont_;  // the font as last put on the window
};
