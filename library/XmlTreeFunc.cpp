/*
 * Grows a tree from label paths, merging shared upper levels, and replaces text patterns in UTF-16
 * strings.
 */
#include "library/XmlTreeFunc.h"

#include <utility>

TTreeNode FindChildByText(TTreeView& tree, TTreeNode parent, const AnsiString& text) {
  return tree.FindChild(parent, text);
}

TTreeNode AddTreePath(TTreeView& tree, const std::vector<AnsiString>& path, int link) {
  TTreeNode current;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i + 1 < path.size()) {
      const TTreeNode found = FindChildByText(tree, current, path[i]);
      // Adding two paths that share their first two labels creates those nodes once and gives each
      // path its own last node, even when the last labels match too.
      current = found.IsNull() ? tree.AddChild(current, path[i]) : found;
    } else {
      current = tree.AddChild(current, path[i], link);
    }
  }
  return current;
}

void AddDynastyRoots(TTreeView& tree) {
  static constexpr std::u16string_view kRoots[] = {u"先秦", u"汉", u"魏晋", u"晋", u"南北", u"唐",
                                                   u"宋",   u"元", u"明",   u"清", u"当代"};
  for (std::u16string_view root : kRoots) tree.AddChild(TTreeNode(), gbk::FromUtf16(root));
}

WideString ReplaceAllW(WideString text, WideString pattern, WideString replacement) {
  if (pattern.empty() || text.empty()) return text;
  WideString done;
  size_t rest = 0;
  for (size_t p = text.find(pattern); p != WideString::npos; p = text.find(pattern, rest)) {
    done.append(text, rest, p - rest);
    done += replacement;
    // Searching resumes after the match in the source text, so a replacement that contains the
    // pattern is not replaced again.
    rest = p + pattern.size();
  }
  done.append(text, rest, WideString::npos);
  return done;
}

WideString BlankPunctuation(WideString text) {
  static constexpr std::u16string_view kMarks[] = {u"，", u"。", u"？", u"！", u",", u".", u"?", u"!", u"、"};
  // Each mark is one unit and becomes two, so "a,b." grows from 4 units to 6. The spaces match no
  // later mark, so the order is free.
  for (std::u16string_view mark : kMarks) text = ReplaceAllW(std::move(text), WideString(mark), u"  ");
  return text;
}
