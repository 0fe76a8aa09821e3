/*
 * Keeps GBK items beside a QComboBox that holds the same items decoded and in the same order, so
 * one index serves both. In the owner-drawn style the delegate (rows of the list) and
 * ComboWidget's paint event (closed box) both get an image from RenderItem and copy it to the
 * screen; otherwise Qt paints. Both point back at the control, which clears the widget's pointer
 * when it is destroyed. Picks by the user arrive through Qt's activated signal and leave as
 * OnSelect.
 */
#include "platform/controls/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "platform/controls/QtText.h"
#include "platform/system/Application.h"

namespace {

// Draws each item of the drop-down list through the owner's handler in the owner-drawn style.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(const TComboBox* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (owner_->Style() != TComboBoxStyle::OwnerDrawFixed) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    TOwnerDrawState state;
    state.Selected = option.state & QStyle::State_Selected;
    state.Focused = option.state & QStyle::State_HasFocus;
    QImage image = owner_->RenderItem(index.row(), option.rect.size(), state);
    if (!image.isNull()) painter->drawImage(option.rect.topLeft(), image);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced; the width stays the one Qt worked out for the item.
    if (owner_->Style() == TComboBoxStyle::OwnerDrawFixed) size.setHeight(owner_->ItemHeight());
    return size;
  }

 private:
  const TComboBox* owner_;
};

// The focus rectangle the platform draws around the focused item after the owner's drawing: a
// dotted line just inside the item, each dot inverting what lies under it.
void DrawFocusRect(QImage& image) {
  const int w = image.width(), h = image.height();
  auto invert = [&](int x, int y) {
    // The XOR flips the three colour bytes and leaves the top byte alone. The parity test picks
    // every second pixel: in a 4 by 3 image the top row inverts x = 0 and 2, and the right edge
    // inverts (3, 1).
    if ((x + y) % 2 == 0) image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
  };
  for (int x = 0; x < w; ++x) {
    invert(x, 0);
    if (h > 1) invert(x, h - 1);
  }
  // The corners belong to the horizontal lines, so the sides run from 1 to h - 2. Inverting a
  // pixel twice would restore it, which is also why a second edge is skipped when the image is one
  // pixel high or wide.
  for (int y = 1; y + 1 < h; ++y) {
    invert(0, y);
    if (w > 1) invert(w - 1, y);
  }
}

}  // namespace

class ComboWidget : public QComboBox {
 public:
  TComboBox* owner = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Shift is not in the mask, so capital letters count as plain typing; Ctrl, Alt and Meta
    // combinations stay with Qt.
    bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !e->text().isEmpty() && e->text().at(0).isPrint() && count() > 0) {
      // A typed letter drops the list down and goes on to the list's own search.
      showPopup();
      if (view()) QCoreApplication::sendEvent(view(), e);
      return;
    }
    QComboBox::keyPressEvent(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (!owner || owner->Style() != TComboBoxStyle::OwnerDrawFixed) {
      QComboBox::paintEvent(e);
      return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0) return;  // nothing selected: nothing drawn
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state;
    state.ComboEdit = true;
    // In the closed box the highlight and the focus rectangle both follow the keyboard focus.
    state.Selected = state.Focused = hasFocus();
    QImage image = owner->RenderItem(currentIndex(), r.size(), state);
    if (!image.isNull()) p.drawImage(r.topLeft(), image);
  }
};

namespace {
ComboWidget* Box(QWidget* w) { return static_cast<ComboWidget*>(w); }
}  // namespace

TComboBox::TComboBox(TWinControl* parent) : TFontControl(parent, new ComboWidget) {
  ComboWidget* box = Box(Widget());
  box->owner = this;
  box->setEditable(false);
  // The box is the delegate's Qt parent, so the delegate is deleted along with it.
  box->setItemDelegate(new OwnerDrawDelegate(this, box));
  // Qt emits activated for picks by the user but not for setCurrentIndex, which keeps SetItems,
  // AddItem and SetItemIndex silent.
  QObject::connect(box, &QComboBox::activated, box, [this](int) {
    if (OnSelect) Application->Dispatch(OnSelect);
  });
}

TComboBox::~TComboBox() {
  // The widget pointer is null when Qt has already destroyed the widget. Otherwise the widget
  // outlives this body, until the base destructor deletes it, and with a null owner its paint
  // event falls back to Qt's own drawing.
  if (!Widget()) return;
  QObject::disconnect(Widget(), nullptr, nullptr, nullptr);
  Box(Widget())->owner = nullptr;
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  Widget()->update();
}

void TComboBox::SetItemHeight(int h) {
  itemHeight_ = h;
  Widget()->update();
}

// For example, 16 pixels scaled by 5 / 4 become 20.
void TComboBox::ScaleOwnSizes(int m, int d) { SetItemHeight(MulDivRound(itemHeight_, m, d)); }

void TComboBox::SetItems(std::vector<AnsiString> items) {
  items_ = std::move(items);
  ComboWidget* box = Box(Widget());
  box->clear();
  QStringList texts;
  for (const auto& item : items_) texts.push_back(qtext::FromAnsi(item));
  box->addItems(texts);
  // Filling the emptied box makes Qt select the first row, so the selection is removed again after
  // the items are in.
  box->setCurrentIndex(-1);
}

void TComboBox::AddItem(const AnsiString& item) {
  ComboWidget* box = Box(Widget());
  int selected = box->currentIndex();
  items_.push_back(item);
  box->addItem(qtext::FromAnsi(item));
  box->setCurrentIndex(selected);  // Qt selects the first item put into an empty list
}

void TComboBox::Clear() { SetItems({}); }

int TComboBox::ItemIndex() const { return Box(Widget())->currentIndex(); }

void TComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) index = -1;
  Box(Widget())->setCurrentIndex(index);
}

AnsiString TComboBox::Text() const { return ItemText(ItemIndex()); }

AnsiString TComboBox::ItemText(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : AnsiString();
}

int TComboBox::IndexOfText(const AnsiString& text) const {
  QString wanted = qtext::FromAnsi(text);
  ComboWidget* box = Box(Widget());
  // Compares the box's decoded texts rather than the GBK bytes; the row found is also the index
  // into items_.
  for (int i = 0; i < box->count(); ++i) {
    if (QString::compare(box->itemText(i), wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

bool TComboBox::DroppedDown() const {
  QAbstractItemView* v = Box(Widget())->view();
  // The view sits in the popup's own top-level window, which is visible just while the list is
  // down.
  return v && v->window()->isVisible();
}

QImage TComboBox::RenderItem(int index, QSize size, TOwnerDrawState state) const {
  // Callers rely on the null image for a bad index or an empty rectangle: they then draw nothing.
  if (index < 0 || index >= Count() || size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;
  const QPalette& pal = Widget()->palette();
  TColor back = FromQColor(pal.color(state.Selected ? QPalette::Highlight : QPalette::Base));
  TColor text = FromQColor(pal.color(state.Selected ? QPalette::HighlightedText : QPalette::Text));
  image.fill(ToQColor(back));
  TCanvas canvas(&image);
  canvas.Font() = Font();
  // The colour is set after the font is assigned, since the assignment would replace it.
  canvas.Font().SetColor(text);
  canvas.Brush().Color = back;
  canvas.Brush().Style = TBrushStyle::Solid;
  TRect rect{0, 0, size.width(), size.height()};
  if (OnDrawItem) {
    // The lambda refers to local variables, so the drawing has to be finished when Dispatch
    // returns; the focus rectangle and the returned image depend on it too.
    Application->Dispatch([&] { OnDrawItem(canvas, index, rect, state); });
  } else {
    // Without a handler: the item's text on the list's colours.
    Application->Dispatch([&] { canvas.TextOut(rect.Left + 2, rect.Top, items_[static_cast<size_t>(index)]); });
  }
  if (state.Focused) DrawFocusRect(image);
  return image;
}
