#include "platform/controls/Form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>

#include "platform/controls/Button.h"
#include "platform/controls/FontControl.h"
#include "platform/controls/QtText.h"
#include "platform/system/Application.h"

// The top-level widget of a form: a client widget for the controls and an optional menu bar
// above it; tells the form what the window system did.
class FormWindow : public QWidget {
 public:
  FormWindow() : client(new QWidget(this)) {}
  TForm* owner = nullptr;
  QWidget* client;
  QWidget* menuBar = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner) owner->AdoptWidgetSize(width(), height());
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    // pos() is the frame's place also while the frame is not known yet (x() and y() are not).
    if (owner && isWindow()) owner->AdoptWidgetPos(pos().x(), pos().y());
  }
  void closeEvent(QCloseEvent* e) override {
    if (owner && !owner->CloseRequested()) {
      e->ignore();
      return;
    }
    e->accept();
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    if (owner && !e->spontaneous()) owner->AdoptVisible(true);
  }
  void hideEvent(QHideEvent* e) override {
    QWidget::hideEvent(e);
    // A spontaneous hide is the window being minimised: it stays shown.
    if (owner && !e->spontaneous()) owner->WindowHidden();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (owner && e->modifiers() == Qt::NoModifier) {
      if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && owner->PressDefaultButton()) return;
      if (e->key() == Qt::Key_Escape && owner->PressCancelButton()) return;
    }
    QWidget::keyPressEvent(e);
  }
};

namespace {

// Pre-order over every control inside `root` (not `root` itself).
template <class F>
void ForEachInside(TWinControl& root, F&& f) {
  for (size_t i = 0; i < root.Controls().size(); ++i) {
    TControl* c = root.Controls()[i];
    f(*c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) ForEachInside(*w, f);
  }
}

TButton* FindButton(TWinControl& root, bool wantDefault) {
  TButton* found = nullptr;
  ForEachInside(root, [&](TControl& c) {
    auto* b = dynamic_cast<TButton*>(&c);
    if (!found && b && (wantDefault ? b->Default() : b->Cancel()) && b->Showing() && b->Enabled()) found = b;
  });
  return found;
}

}  // namespace

TForm::TForm(TWinControl* parent) : TWinControl(nullptr, new FormWindow) {
  (void)parent;  // a form is always a window of its own
  Window()->owner = this;
  Window()->setAttribute(Qt::WA_QuitOnClose, true);
  AdoptVisible(false);
  ApplyBorderStyle();
  SetColor(color_);
  ApplyGeometry();
}

TForm::~TForm() {
  if (modalLoop_) modalLoop_->quit();
  if (Window()) Window()->owner = nullptr;
}

FormWindow* TForm::Window() const { return static_cast<FormWindow*>(Widget()); }

QWidget* TForm::ClientWidget() const { return Window() ? Window()->client : nullptr; }

void TForm::SetCaption(const WideString& caption) {
  caption_ = caption;
  Window()->setWindowTitle(qtext::FromWide(caption));
}

int TForm::MenuBarHeight() const {
  FormWindow* w = Window();
  return w && w->menuBar ? w->menuBar->sizeHint().height() : 0;
}

int TForm::ClientWidth() const { return Width(); }
int TForm::ClientHeight() const { return std::max(Height() - MenuBarHeight(), 0); }
void TForm::SetClientWidth(int w) { SetWidth(w); }
void TForm::SetClientHeight(int h) { SetHeight(h + MenuBarHeight()); }

void TForm::SetMenuBar(QWidget* bar) {
  FormWindow* w = Window();
  w->menuBar = bar;
  if (bar) {
    bar->setParent(w);
    bar->show();
  }
  LayoutInside();
  Realign();
}

void TForm::LayoutInside() {
  FormWindow* w = Window();
  if (!w) return;
  int mh = MenuBarHeight();
  if (w->menuBar) w->menuBar->setGeometry(0, 0, std::max(Width(), 0), mh);
  w->client->setGeometry(0, mh, std::max(ClientWidth(), 0), ClientHeight());
}

void TForm::SetColor(TColor c) {
  color_ = c;
  QPalette pal = Window()->palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  Window()->setPalette(pal);
  Window()->setAutoFillBackground(true);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  ApplyFont();
}

void TForm::ApplyFont() { TFontControl::ApplyFontTo(font_, Window()); }

void TForm::ApplyBorderStyle() {
  Qt::WindowFlags flags;
  switch (borderStyle_) {
    case TBorderStyle::Sizeable:
      flags = Qt::Window;
      break;
    case TBorderStyle::Dialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowCloseButtonHint;
      break;
    case TBorderStyle::ToolWindow:
      flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
  }
  bool wasVisible = Window()->isVisible();
  Window()->setWindowFlags(flags);  // hides the window
  ApplyGeometry();
  if (wasVisible) Window()->show();
}

void TForm::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  ApplyBorderStyle();
}

void TForm::ApplyGeometry() {
  FormWindow* w = Window();
  if (!w || !w->owner) return;  // still inside the base constructor
  w->move(Left(), Top());
  int width = std::max(Width(), 0), height = std::max(Height(), 0);
  if (borderStyle_ == TBorderStyle::Sizeable) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(width, height);
  } else {
    w->setFixedSize(width, height);
  }
  LayoutInside();
}

TWindowState TForm::WindowState() const {
  Qt::WindowStates s = Window()->windowState();
  if (s & Qt::WindowMinimized) return TWindowState::Minimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return TWindowState::Maximized;
  return TWindowState::Normal;
}

void TForm::Show() {
  if (Visible() && Window()->isVisible()) {
    Window()->raise();
    Window()->activateWindow();
    return;
  }
  AdoptVisible(false);
  SetVisible(true);
}

void TForm::Hide() { SetVisible(false); }

void TForm::ApplyVisible() {
  if (Visible()) {
    ShowWindow();
  } else {
    Window()->hide();
  }
}

void TForm::ShowWindow() {
  ApplyFont();
  PlaceForShowing();
  // Parents before children, before the window appears (Qt would tell the children first).
  WalkFirstShowing();
  if (!Visible()) return;  // a first-showing handler hid the form again
  if (MainForm && MainForm != this && MainForm->Window()->windowHandle()) {
    Window()->winId();
    if (QWindow* h = Window()->windowHandle()) h->setTransientParent(MainForm->Window()->windowHandle());
  }
  Window()->show();
  Window()->activateWindow();
}

void TForm::PlaceForShowing() {
  if (position_ == TPosition::Designed) return;
  int l = 0, t = 0, w = Application->Screen().Width, h = Application->Screen().Height;
  if (position_ == TPosition::MainFormCenter && MainForm && MainForm != this) {
    l = MainForm->Left();
    t = MainForm->Top();
    w = MainForm->Width();
    h = MainForm->Height();
  }
  SetBounds(l + (w - Width()) / 2, t + (h - Height()) / 2, Width(), Height());
}

void TForm::Close() { Window()->close(); }

bool TForm::CloseRequested() {
  if (OnClose && !Application->Dispatch(OnClose)) return false;
  if (modalLoop_ && modalResult_ == mrNone) modalResult_ = mrCancel;
  return true;
}

void TForm::WindowHidden() {
  AdoptVisible(false);
  if (modalLoop_) modalLoop_->quit();
}

int TForm::ShowModal() { return Application->UI().ShowModal(*this); }

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone && modalLoop_) modalLoop_->quit();
}

int TForm::RunModalLoop() {
  FormWindow* w = Window();
  if (w->isVisible()) Hide();  // modality can only be set on a hidden window
  modalResult_ = mrNone;
  w->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  modalLoop_ = &loop;
  Show();
  if (w->isVisible() && modalResult_ == mrNone) loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  Hide();
  w->setWindowModality(Qt::NonModal);
  return modalResult_;
}

void TForm::ScaleControls(int m, int d) {
  std::vector<TWinControl*> containers{this};
  ForEachInside(*this, [&](TControl& c) {
    if (auto* w = dynamic_cast<TWinControl*>(&c)) containers.push_back(w);
  });
  for (TWinControl* c : containers) c->DisableAlign();
  ForEachInside(*this, [&](TControl& c) { c.ChangeScale(m, d); });
  font_.SetSize(MulDivRound(font_.Size(), m, d));
  ApplyFont();
  // Parents first: their layout gives the children's aligned sizes.
  for (TWinControl* c : containers) {
    c->EnableAlign();
    c->Realign();
  }
}

bool TForm::PressDefaultButton() {
  TButton* b = FindButton(*this, true);
  if (!b) return false;
  b->Click();
  return true;
}

bool TForm::PressCancelButton() {
  TButton* b = FindButton(*this, false);
  if (!b) return false;
  b->Click();
  return true;
}
