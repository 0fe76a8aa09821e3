#pragma once
// The installed font list as the program offers it: every installed family of every character
// set (not the generic names the toolkit adds), "Default", and "@" + family for each family that
// writes Chinese, Japanese or Korean (its vertical form). GBK names, sorted by their bytes, each
// once.
#include <vector>

#include "platform/strings/Gbk.h"

std::vector<AnsiString> ScreenFontNames();
