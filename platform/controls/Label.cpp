/*
 * Shows a caption through a QLabel whose owner pointer leads back to the TLabel, so that a left
 * release can run OnClick through the dispatcher.
 */
#include "platform/controls/Label.h"

#include <QLabel>
#include <QMouseEvent>

#include "platform/controls/QtText.h"
#include "platform/system/Application.h"

class LabelWidget : public QLabel {
 public:
  TLabel* owner = nullptr;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    // Qt keeps sending the mouse to the pressed widget, so the release may lie outside the label
    // and must be tested.
    if (owner && owner->OnClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
      Application->Dispatch(owner->OnClick);
    }
  }
};

TLabel::TLabel(TWinControl* parent) : TFontControl(parent, new LabelWidget) {
  auto* w = static_cast<LabelWidget*>(Widget());
  w->owner = this;
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Otherwise QLabel would guess the format and could render a caption that looks like HTML.
  w->setTextFormat(Qt::PlainText);
}

TLabel::~TLabel() {
  if (Widget()) static_cast<LabelWidget*>(Widget())->owner = nullptr;
}

void TLabel::SetCaption(const WideString& caption) {
  caption_ = caption;
  static_cast<QLabel*>(Widget())->setText(qtext::FromWide(caption));
}

void TLabel::SetCursor(TCursor c) {
  cursor_ = c;
  if (c == TCursor::HandPoint) {
    Widget()->setCursor(Qt::PointingHandCursor);
  } else {
    Widget()->unsetCursor();
  }
}
