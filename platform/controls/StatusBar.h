#pragma once
// A status bar of panels with fixed widths from the left, each showing its text (GBK) centred;
// the last panel reaches the bar's right end, whatever its own width.
#include <vector>

#include "platform/controls/Control.h"

class TStatusBar : public TControl {
 public:
  explicit TStatusBar(TWinControl* parent);
  ~TStatusBar() override;

  // Appends a panel of the given width; returns its index.
  int AddPanel(int width);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  int PanelWidth(int i) const;
  // Out-of-range indexes are ignored.
  void SetPanelWidth(int i, int width);
  // Out-of-range indexes are ignored (set) or give the empty text (read).
  void SetPanelText(int i, const AnsiString& text);
  AnsiString PanelText(int i) const;
  // Where panel i lies in the bar (the full height): from the end of the panels before it, its
  // own width wide, the last panel up to the bar's right end; empty for an out-of-range index.
  TRect PanelRect(int i) const;
  // The panel widths.
  void ScaleOwnSizes(int m, int d) override;

 private:
  friend class StatusBarWidget;
  struct Panel {
    int width = 0;
    AnsiString text;
  };
  std::vector<Panel> panels_;
};
