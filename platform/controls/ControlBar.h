#pragma once
// A control bar: its child controls are bands placed left to right in one row, each after a
// small grab margin, vertically centred in the row of RowSize pixels. With AutoSize (the
// default) its height is the row height, and the row grows to the tallest band.
#include "platform/controls/Control.h"

class TControlBar : public TWinControl {
 public:
  explicit TControlBar(TWinControl* parent);
  ~TControlBar() override;

  static constexpr int GrabWidth = 9;  // the grab margin before each band
  static constexpr int BandGap = 2;    // between a band and the next grab margin

  int RowSize() const { return rowSize_; }
  void SetRowSize(int v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

  void Realign() override;
  void ChangeScale(int m, int d) override;

 protected:
  void ChildBoundsChanged(TControl& child) override;

 private:
  friend class ControlBarWidget;
  int rowSize_ = 26;
  bool autoSize_ = true;
  bool placing_ = false;
};
