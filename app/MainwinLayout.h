#pragma once
// The main window's layout beyond the creation of its controls: fitting the panels that take the
// size of their content, and scaling the layout from its design screen to the present one.
class TPreWin;
class TWinControl;

// The screen width the window's design sizes are meant for.
constexpr int kDesignScreenWidth = 1024;

// Gives a container the size that just holds its visible children (their right and bottom edges).
void SizeToContent(TWinControl& container);

// Scales the window's content by m / d: every control's edges and every font of its own (the
// window's font included), and with them the sizes the controls keep besides their bounds: the
// tool bars' button size, the status bar's panel widths, the owner-drawn list items' height and
// the tree's indent. The window's own place and size stay.
void ScaleLayout(TPreWin& window, int m, int d);
