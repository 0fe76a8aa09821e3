#pragma once
// A splitter bar aligned to an edge (Left, Right, Top or Bottom). Dragging it with the left
// mouse button resizes the sibling aligned to the same edge that lies just before it (the one
// whose side touches the bar), never below MinSize and never leaving a filling sibling less
// than MinSize. It starts 3 x 3 pixels and aligned to nothing.
#include "platform/controls/Control.h"

class TSplitter : public TControl {
 public:
  explicit TSplitter(TWinControl* parent);
  ~TSplitter() override;

  int MinSize = 30;

  // The control a drag resizes now, or null.
  TControl* ResizedControl() const;

 protected:
  void AlignChanged() override;

 private:
  friend class SplitterWidget;
  void BeginDrag(int globalPos);
  void DragTo(int globalPos);
  void EndDrag();
  bool Horizontal() const { return Align() == TAlign::Left || Align() == TAlign::Right; }

  TControl* dragged_ = nullptr;
  int dragStartPos_ = 0, dragStartSize_ = 0, dragMaxSize_ = 0;
};
