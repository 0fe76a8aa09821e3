#pragma once
// A panel: a coloured area with an optional 1-pixel bevel that holds other controls.
//
// Resize handling: a change of the panel's width or height runs, before the setter returns, the
// align layout of its aligned children, then moves every child anchored to no edge by its anchor
// record, then OnResize; the moves and OnResize run through the dispatcher as one event, so a
// failure is shown and ends that handling only. A change of place alone runs nothing. Before the
// panel's first showing only the layout runs; the first showing runs the moves and OnResize once.
#include <functional>

#include "platform/controls/Control.h"
#include "platform/graphics/Color.h"

enum class TBevelCut { None, Lowered, Raised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent);
  ~TPanel() override;

  // Setting the colour repaints the panel and runs nothing else.
  TColor Color() const { return color_; }
  void SetColor(TColor c);

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut b);
  // Pixels each bevel takes from every side of the align area.
  int BevelWidth() const { return 1; }

  TRect AlignRect() const override;

  std::function<void()> OnClick;
  std::function<void()> OnResize;

 protected:
  void BoundsChanged(int oldLeft, int oldTop, int oldWidth, int oldHeight) override;
  void FirstShowing() override;

 private:
  friend class PanelWidget;
  void RunResizeHandling();
  void Paint(QWidget& w);

  TColor color_ = clBtnFace;
  TBevelCut bevelOuter_ = TBevelCut::Raised;
  TBevelCut bevelInner_ = TBevelCut::None;
};
