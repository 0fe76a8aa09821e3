/*
 * Lets a control follow its parent's font or keep its own, and notices edits made through a plain
 * reference. Font() hands out one copy and keeps another; a later call compares them, and a
 * difference ends the following. The widget catches up when the event filter calls SyncFont before
 * a paint.
 */
#include "platform/controls/FontControl.h"

#include <QEvent>
#include <QPalette>

// Puts the control's font on its widget before each paint.
class FontPaintWatch : public QObject {
 public:
  FontPaintWatch(TFontControl* owner, QWidget* widget) : QObject(widget), owner(owner) { widget->installEventFilter(this); }
  TFontControl* owner;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (owner && (e->type() == QEvent::Paint || e->type() == QEvent::Polish)) owner->SyncFont();
    return QObject::eventFilter(watched, e);
  }
};

TFontControl::TFontControl(TWinControl* parent, QWidget* widget)
    : TControl(parent, widget), paintWatch_(new FontPaintWatch(this, widget)) {}

// The watch lives as long as the widget; without this its filter could call SyncFont on a
// destroyed control.
TFontControl::~TFontControl() { static_cast<FontPaintWatch*>(paintWatch_)->owner = nullptr; }

const TFont& TFontControl::InheritedFont() const {
  static const TFont kDefault;
  const TFont* f = Parent() ? Parent()->EffectiveFont() : nullptr;
  return f ? *f : kDefault;
}

void TFontControl::NoticeChange() const {
  if (parentFont_ && !(font_ == handedOut_)) parentFont_ = false;
}

TFont& TFontControl::Font() {
  NoticeChange();
  if (parentFont_) {
    // Refreshed on each call, so the caller edits the parent's current font. Both copies must
    // match here, or NoticeChange would see an edit.
    font_ = InheritedFont();
    handedOut_ = font_;
  }
  return font_;
}

const TFont& TFontControl::Font() const {
  NoticeChange();
  return parentFont_ ? InheritedFont() : font_;
}

bool TFontControl::ParentFont() const {
  NoticeChange();
  return parentFont_;
}

const TFont* TFontControl::OwnFont() const { return ParentFont() ? nullptr : &font_; }

void TFontControl::ApplyFontTo(const TFont& font, QWidget* widget) {
  if (!widget) return;
  widget->setFont(font.ToQFont());
  QPalette pal = widget->palette();
  QColor text = ToQColor(font.Color());
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::ButtonText, text);
  widget->setPalette(pal);
}

void TFontControl::SyncFont() {
  QWidget* w = Widget();
  if (!w) return;
  if (!ParentFont()) {
    // Each paint comes through here, and setting an unchanged font and palette again could ask for
    // more paints.
    if (applied_ && *applied_ == font_) return;
    ApplyFontTo(font_, w);
    applied_ = font_;
    return;
  }
  // Forgotten, so that an equal own font set later is put on the widget again.
  applied_.reset();
  if (w->testAttribute(Qt::WA_SetFont) || w->testAttribute(Qt::WA_SetPalette)) {
    // Default-constructed values resolve nothing: the widget inherits from its parent again.
    w->setFont(QFont());
    w->setPalette(QPalette());
  }
}

void TFontControl::SetFont(const TFont& font) {
  font_ = font;
  parentFont_ = false;
  SyncFont();
}

void TFontControl::SetParentFont(bool parentFont) {
  NoticeChange();
  if (parentFont == parentFont_) return;
  parentFont_ = parentFont;
  if (!parentFont) font_ = InheritedFont();
  // Without this, an own font differing from the last copy would count as a fresh edit and turn
  // the following off again.
  handedOut_ = font_;
  SyncFont();
}

void TFontControl::FirstShowing() { SyncFont(); }

void TFontControl::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  if (ParentFont()) return;
  font_.SetSize(MulDivRound(font_.Size(), m, d));
  SyncFont();
}
