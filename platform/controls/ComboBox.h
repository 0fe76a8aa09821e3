#pragma once
// A drop-down list that accepts no typed text: typing a letter into the closed box drops the
// list down. Its items are GBK texts. Selecting an item from code fires nothing; a pick by the
// user runs OnSelect. In the owner-drawn style every item painted, in the list and in the closed
// box, is drawn by OnDrawItem.
#include <QImage>

#include <functional>
#include <vector>

#include "platform/controls/FontControl.h"
#include "platform/graphics/Canvas.h"

enum class TComboBoxStyle { DropDownList, OwnerDrawFixed };

struct TOwnerDrawState {
  bool Selected = false;   // the highlighted item
  bool Focused = false;    // the box has the keyboard focus
  bool ComboEdit = false;  // drawn in the closed box rather than in the list
};

class TComboBox : public TFontControl {
 public:
  explicit TComboBox(TWinControl* parent);
  ~TComboBox() override;

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  // Height of every item of the owner-drawn list, in pixels.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  // The item height.
  void ScaleOwnSizes(int m, int d) override;

  const std::vector<AnsiString>& Items() const { return items_; }
  // Replaces the items; nothing is selected afterwards.
  void SetItems(std::vector<AnsiString> items);
  // Appends an item; the selection stays as it is.
  void AddItem(const AnsiString& item);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }

  // The selected item, -1 when none. Setting it fires nothing; an index out of range selects
  // nothing.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The text of the selected item, "" when none.
  AnsiString Text() const;
  // The text of an item, "" for -1 (or any index out of range).
  AnsiString ItemText(int index) const;
  // The first item equal to `text` without regard to letter case, compared as decoded (UTF-16)
  // text; -1 when none.
  int IndexOfText(const AnsiString& text) const;

  bool DroppedDown() const;

  std::function<void()> OnSelect;
  std::function<void(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)> OnDrawItem;

  // For the platform layer: one item drawn by OnDrawItem into an image of `size` (the canvas
  // carries the box's font and a brush in the list's colours, highlighted when selected; the
  // rectangle is the whole image), then, for the focused item, the focus rectangle around it. A
  // null image for an index out of range.
  QImage RenderItem(int index, QSize size, TOwnerDrawState state) const;

 private:
  std::vector<AnsiString> items_;
  TComboBoxStyle style_ = TComboBoxStyle::DropDownList;
  int itemHeight_ = 16;
};
