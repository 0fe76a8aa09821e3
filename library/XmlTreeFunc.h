#pragma once
// Procedures that build the poem tree from label paths, and the text procedures of the poem
// display. They keep no state; the tree is passed in.
#include <string_view>
#include <vector>

#include "platform/controls/TreeView.h"
#include "platform/strings/Gbk.h"

// The first child of `parent` (the first top-level node when `parent` is null), in tree order,
// whose label equals `text` exactly, byte for byte; null when there is none.
TTreeNode FindChildByText(TTreeView& tree, TTreeNode parent, const AnsiString& text);

// Appends `path` below the top level: every inner level reuses the first node with its label
// under the level above, or appends a new node without a link; the last level is always
// appended and carries `link`. Returns the new last node; an empty path adds nothing and
// returns null.
TTreeNode AddTreePath(TTreeView& tree, const std::vector<AnsiString>& path, int link);

// Appends the eleven fixed dynasty roots, in their order, as top-level nodes without a link.
void AddDynastyRoots(TTreeView& tree);

// `text` with every occurrence of `pattern` replaced by `replacement`, left to right, without
// overlaps, in one pass; an empty pattern or an empty text gives `text` unchanged.
WideString ReplaceAllW(WideString text, WideString pattern, WideString replacement);

// `text` with each of "，" "。" "？" "！" "," "." "?" "!" "、" replaced by two spaces.
WideString BlankPunctuation(WideString text);
