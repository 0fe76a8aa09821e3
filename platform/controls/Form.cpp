#include "platform/controls/Form.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <QApplication>
#include <QCoreApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cstdint>

#include "platform/controls/Button.h"
#include "platform/controls/FontControl.h"
#include "platform/controls/QtText.h"
#include "platform/controls/WindowPlacement.h"
#include "platform/system/Application.h"

// The top-level widget of a form: a client widget for the controls, below the menu bar if the
// window has one (a QMenuBar child that places itself across the top); tells the form what the
// window system did.
class FormWindow : public QWidget {
 public:
  FormWindow() : client(new QWidget(this)) {}
  TForm* owner = nullptr;
  QWidget* client;
  QPointer<QWidget> declaredBar;  // given by SetMenuBar
  bool layoutPosted_ = false;

  QWidget* MenuBar() const {
    QWidget* bar = declaredBar ? declaredBar.data() : findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    return bar && bar->parentWidget() == this && !bar->isHidden() ? bar : nullptr;
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ChildAdded) {
      // Watched for the menu bar's changes of size (the child is not fully made yet here).
      QObject* child = static_cast<QChildEvent*>(e)->child();
      if (child != client && child->isWidgetType()) child->installEventFilter(this);
    } else if (e->type() == QEvent::ChildRemoved) {
      PostMenuBarChanged();
    }
    return QWidget::event(e);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    QEvent::Type t = e->type();
    if ((t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide) &&
        (qobject_cast<QMenuBar*>(watched) || watched == declaredBar)) {
      PostMenuBarChanged();
    }
    return QWidget::eventFilter(watched, e);
  }
  // The layout follows the bar from the event loop: the bar may be going with the window's
  // owner (a form being destroyed runs no handlers), and the window drops the call with itself.
  void PostMenuBarChanged() {
    if (layoutPosted_) return;
    layoutPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          layoutPosted_ = false;
          if (owner) owner->MenuBarChanged();
        },
        Qt::QueuedConnection);
  }
  void paintEvent(QPaintEvent* e) override {
    if (owner) owner->ApplyFont();  // changes made through Font(); Qt ignores an equal font
    QWidget::paintEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner) owner->WindowGeometryChanged();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (owner) owner->WindowGeometryChanged();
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

// The smallest usable window: room for the frame's buttons across, and below the menu bar a
// strip of the client area.
constexpr int kMinimumWindowWidth = 120;
constexpr int kMinimumClientHeight = 20;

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

// The first control of the tab order that takes the focus by the Tab key, looking into each
// container at its own place in the order.
TControl* FirstInTabOrder(const TWinControl& parent) {
  std::vector<TControl*> order = parent.Controls();
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TControl* c : order) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->Widget() && (c->Widget()->focusPolicy() & Qt::TabFocus)) return c;
    if (auto* inner = dynamic_cast<const TWinControl*>(c)) {
      if (TControl* found = FirstInTabOrder(*inner)) return found;
    }
  }
  return nullptr;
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
  QWidget* bar = Window() ? Window()->MenuBar() : nullptr;
  return bar ? bar->height() : 0;
}

void TForm::SetMenuBar(QWidget* bar) {
  FormWindow* w = Window();
  w->declaredBar = bar;
  if (bar) {
    if (bar->parentWidget() != w) bar->setParent(w);
    bar->installEventFilter(w);
    bar->show();
  }
  MenuBarChanged();
}

int TForm::ClientWidth() const { return Width(); }
int TForm::ClientHeight() const { return static_cast<int>(std::max<int64_t>(int64_t{Height()} - MenuBarHeight(), 0)); }
void TForm::SetClientWidth(int w) { SetWidth(w); }
void TForm::SetClientHeight(int h) {
  SetHeight(static_cast<int>(std::min<int64_t>(int64_t{h} + MenuBarHeight(), INT32_MAX)));
}

void TForm::MenuBarChanged() {
  FormWindow* w = Window();
  if (!w) return;
  if (w->client->geometry() == QRect(0, MenuBarHeight(), std::max(ClientWidth(), 0), ClientHeight())) return;
  LayoutInside();
  Realign();
}

void TForm::LayoutInside() {
  FormWindow* w = Window();
  if (w) w->client->setGeometry(0, MenuBarHeight(), std::max(ClientWidth(), 0), ClientHeight());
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

void TForm::ApplyFont() {
  if (appliedFont_ && *appliedFont_ == font_) return;
  TFontControl::ApplyFontTo(font_, Window());
  appliedFont_ = font_;
}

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

void TForm::WindowGeometryChanged() {
  FormWindow* w = Window();
  // pos() is the frame's place also while the frame is not known yet (x() and y() are not).
  QPoint pos = w->pos();
  adoptingGeometry_ = true;
  SetBounds(pos.x(), pos.y(), w->width(), w->height());
  adoptingGeometry_ = false;
}

void TForm::ApplyGeometry() {
  FormWindow* w = Window();
  if (!w || !w->owner) return;  // still inside the base constructor
  if (adoptingGeometry_) {
    // The window system placed the window: follow it without pushing back.
    LayoutInside();
    return;
  }
  // The window itself gets bounds the window system can show; the window's own bounds stay as
  // set until the window system reports what it did.
  const QRect real = FitWindowToScreens(Left(), Top(), Width(), Height(),
                                        ScreenRoom(QSize(kMinimumWindowWidth, MenuBarHeight() + kMinimumClientHeight)));
  w->move(real.topLeft());
  if (borderStyle_ == TBorderStyle::Sizeable) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(real.size());
  } else {
    w->setFixedSize(real.size());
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
  // The window's final look (the style's fonts) and everything that follows its size (the menu
  // bar) are settled before the controls' first showing, so that their sizes hold.
  Window()->ensurePolished();
  QResizeEvent settle(Window()->size(), Window()->size());
  QCoreApplication::sendEvent(Window(), &settle);
  MenuBarChanged();
  PlaceForShowing();
  // Parents before children, before the window appears (Qt would tell the children first).
  WalkFirstShowing();
  if (!Visible()) return;  // a first-showing handler hid the form again
  TForm* main = FindMainForm();
  if (main && main->Window()->windowHandle()) {
    Window()->winId();
    if (QWindow* h = Window()->windowHandle()) h->setTransientParent(main->Window()->windowHandle());
  }
  Window()->show();
  Window()->activateWindow();
}

TForm* TForm::FindMainForm() const {
  if (MainForm) return MainForm != this ? MainForm : nullptr;
  auto formOf = [this](QWidget* w) -> TForm* {
    auto* fw = dynamic_cast<FormWindow*>(w);
    return fw && fw->owner && fw->owner != this ? fw->owner : nullptr;
  };
  if (TForm* active = formOf(QApplication::activeWindow())) return active;
  TForm* hidden = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    TForm* f = formOf(w);
    if (!f || f->BorderStyle() != TBorderStyle::Sizeable) continue;
    if (w->isVisible()) return f;
    if (!hidden) hidden = f;
  }
  return hidden;
}

void TForm::PlaceForShowing() {
  if (position_ == TPosition::Designed) return;
  int l = 0, t = 0, w = Application->Screen().Width, h = Application->Screen().Height;
  TForm* main = position_ == TPosition::MainFormCenter ? FindMainForm() : nullptr;
  if (main) {
    l = main->Left();
    t = main->Top();
    w = main->Width();
    h = main->Height();
  }
  // In 64 bits: the main form's bounds come from the settings file and may lie at the ends of
  // the int range.
  auto centre = [](int start, int outer, int inner) {
    const int64_t c = int64_t{start} + (int64_t{outer} - inner) / 2;
    return static_cast<int>(std::clamp<int64_t>(c, INT_MIN, INT_MAX));
  };
  SetBounds(centre(l, w, Width()), centre(t, h, Height()), Width(), Height());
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
  // A form that has never had a focused control starts in the first one of its tab order.
  const bool noFocusYet = !w->focusWidget();
  Show();
  if (noFocusYet && w->isVisible()) {
    if (TControl* first = FirstInTabOrder(*this)) first->Widget()->setFocus(Qt::TabFocusReason);
  }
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
  ForEachInside(*this, [&](TControl& c) { c.ScaleOwnSizes(m, d); });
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
