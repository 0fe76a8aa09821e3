#pragma once
// Replays a metafile's steps on a painter: the metafile's frame is stretched onto `dest`, and
// nothing is drawn outside `dest`. Pixels the steps do not paint keep what the target held.
#include <QImage>
#include <QRect>

#include "platform/picture/MetafileScript.h"

namespace picture::meta {

void PlayScript(const Script& script, QImage& target, const QRect& dest);

}  // namespace picture::meta
