/*
 * Parses the bytes into a script once, in the constructor, and each draw replays that script into
 * the given rectangle.
 */
#include "platform/picture/Metafile.h"

#include "platform/picture/ByteReader.h"
#include "platform/picture/EmfReader.h"
#include "platform/picture/MetafilePlayer.h"
#include "platform/picture/WmfReader.h"
#include "platform/system/Application.h"
#include "platform/system/Exceptions.h"

TMetafile::TMetafile(std::span<const uint8_t> file) {
  const int ppi = Application ? Application->Screen().PixelsPerInch : 96;
  try {
    // Anything not recognised as an enhanced metafile is tried as a Windows one. Only BadData is
    // translated; other exceptions pass through.
    script_ = picture::meta::LooksLikeEmf(file) ? picture::meta::ReadEmf(file, ppi)
                                                : picture::meta::ReadWmf(file, ppi);
  } catch (const picture::BadData&) {
    throw EInvalidGraphic(u"Metafile is not valid");
  }
}

void TMetafile::Draw(QImage& target, const QRect& dest) const { picture::meta::PlayScript(script_, target, dest); }
