/*
 * Decodes and encodes JPEG data through libjpeg, row by row, using buffers that the caller owns.
 * ReadHeader and Decode share Read, which stops after the header when it gets no target. Read and
 * Encode each install an error manager and a setjmp point before they create the libjpeg object,
 * so a fatal error lands back there, destroys the object and returns the message code.
 * ThrowJpegError makes an exception of such a code, outside the frames that longjmp leaves.
 */
#include "platform/picture/JpegCodec.h"

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/system/Exceptions.h"

namespace picture::jpeg {
namespace {

// The member pub must stay first: libjpeg holds a pointer to it, and ExitByJump casts that pointer
// back to the whole struct to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return; the jump makes setjmp in Read or Encode return 1.
void ExitByJump(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(manager->jump, 1);
}

void Silent(j_common_ptr) {}

// Points `slot` (the struct's err field) at a manager whose fatal errors jump back.
void InstallErrors(ErrorManager* manager, jpeg_error_mgr** slot) {
  // This fills in the default handlers, so the two replacements must come after it.
  jpeg_std_error(&manager->pub);
  manager->pub.error_exit = ExitByJump;
  manager->pub.output_message = Silent;  // warnings on damaged data are not printed
  *slot = &manager->pub;
}

// Multiplies each colour by black, both as light (255 is no ink), and rounds with the 127.
// Inverted samples already are light: 200 with black 128 gives (25600 + 127) / 255 = 100.
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<uint8_t>((v * k + 127) / 255);
    }
  }
}

// Reads the header, and the pixels into `target` unless it is null.
int Read(const uint8_t* data, size_t size, HeaderInfo* out, DecodeTarget* target) {
  // Zeroed so that jpeg_destroy_decompress finds no memory manager, and does nothing, if creation
  // itself fails.
  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  InstallErrors(&errors, &cinfo.err);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return errors.pub.msg_code;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  out->width = static_cast<int>(cinfo.image_width);
  out->height = static_cast<int>(cinfo.image_height);
  out->grayscale = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  out->progressive = cinfo.progressive_mode != 0;
  out->cmyk = cmyk;
  if (!target) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  const bool inverted = cinfo.saw_Adobe_marker != 0;
  // libjpeg turns YCCK into CMYK but offers no step from CMYK to RGB, so CmykToRgb does that
  // below.
  if (cmyk) {
    cinfo.out_color_space = JCS_CMYK;
  } else {
    cinfo.out_color_space = cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    if (target->quantize) {
      cinfo.quantize_colors = TRUE;
      cinfo.desired_number_of_colors = 236;
    }
  }
  jpeg_start_decompress(&cinfo);
  // The output size is known only after the start. Any mismatch must stop here, since the loop
  // below trusts the target's width, height and scratch row when it writes. ERREXIT takes the same
  // jump as libjpeg's own errors.
  if (static_cast<int>(cinfo.output_width) != target->width ||
      static_cast<int>(cinfo.output_height) != target->height || (cmyk && target->scratch == nullptr)) {
    ERREXIT(&cinfo, JERR_NOTIMPL);
  }
  const bool quantized = cinfo.quantize_colors != 0;
  if (quantized != target->quantize) ERREXIT(&cinfo, JERR_NOTIMPL);
  if (quantized) {
    target->paletteSize = cinfo.actual_number_of_colors;
    for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i) {
      for (int c = 0; c < 3; ++c) {
        // A grey-scale colour map has a single component, which is copied to R, G and B alike.
        const int component = cinfo.out_color_components == 1 ? 0 : c;
        target->palette[i][c] = cinfo.colormap[component][i];
      }
    }
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    const ptrdiff_t y = cinfo.output_scanline;
    uint8_t* row = target->pixels + y * target->stride;
    // A CMYK row takes 4 bytes a pixel and the target row has room for 3, so it goes through
    // scratch.
    JSAMPROW rows[1] = {cmyk ? target->scratch : row};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EMPTY);
    if (cmyk) CmykToRgb(target->scratch, row, target->width, inverted);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

}  // namespace

int TooBigCode() { return JERR_IMAGE_TOO_BIG; }

int ReadHeader(const uint8_t* data, size_t size, HeaderInfo* out) { return Read(data, size, out, nullptr); }

int Decode(const uint8_t* data, size_t size, DecodeTarget* target) {
  HeaderInfo header;
  return Read(data, size, &header, target);
}

int Encode(const EncodeSource* source, std::FILE* file) {
  jpeg_compress_struct cinfo{};
  ErrorManager errors;
  InstallErrors(&errors, &cinfo.err);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return errors.pub.msg_code;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(source->width);
  cinfo.image_height = static_cast<JDIMENSION>(source->height);
  // Component count and colour space must agree, and the colour space must be set before
  // jpeg_set_defaults, which derives the file's colour space from it.
  cinfo.input_components = source->rowPointer && source->layout == 2 ? 4 : 3;
  cinfo.in_color_space = !source->rowPointer ? JCS_RGB : source->layout == 1 ? JCS_EXT_BGR : source->layout == 2 ? JCS_EXT_BGRX : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW rows[1] = {source->rowBuffer};
  while (cinfo.next_scanline < cinfo.image_height) {
    if (source->rowPointer) {
      // The cast only satisfies libjpeg's row type; the compressor reads the rows and does not
      // change them.
      rows[0] = const_cast<uint8_t*>(source->rowPointer(source->context, static_cast<int>(cinfo.next_scanline)));
    } else {
      source->fillRow(source->context, static_cast<int>(cinfo.next_scanline), source->rowBuffer);
    }
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  // Writes out what is still buffered, so a failed write can surface as late as here, again
  // through the jump.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 0;
}

}  // namespace picture::jpeg

namespace picture {

void ThrowJpegError(int code) {
  throw EJPEG(Format(u"JPEG error #%s", {gbk::Utf8ToUtf16(std::to_string(code))}));
}

}  // namespace picture
