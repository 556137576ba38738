#include "engine/ui/image_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "engine/core/log.h"

namespace cb {
namespace {

std::string tooLarge(unsigned long w, unsigned long h, const ImageSizeLimits& l) {
    return cat("the image is ", w, " x ", h, " pixels; the limit is ", l.maxWidth, " x ", l.maxHeight);
}

bool withinLimits(unsigned long w, unsigned long h, const ImageSizeLimits& l) {
    return w >= 1 && h >= 1 && w <= static_cast<unsigned long>(l.maxWidth) && h <= static_cast<unsigned long>(l.maxHeight);
}

// libjpeg reports faults through a call that must not return: it jumps back
// to the decoding frame, carrying the library's own message text.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (corrupt data, premature end) would otherwise give a picture
// patched with grey; a damaged download is refused instead.
void jpegMessage(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0 && !e->warned) {
        e->warned = true;
        (*cinfo->err->format_message)(cinfo, e->message);
    }
}

// A progressive file can hold thousands of tiny scans that each cost a pass
// over the whole picture; a real photo has about a dozen.
constexpr int kMaxScans = 256;

void jpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
            std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
            std::longjmp(e->jump, 1);
        }
    }
}

// Kept free of C++ objects with destructors between setjmp and the jumps
// into it; the only allocation is `out`, sized after the header check and
// owned by the caller.
enum class JpegStage { Header, TooLarge, Data, Done };

JpegStage runJpeg(const std::uint8_t* bytes, std::size_t size, const ImageSizeLimits& limits, DecodedImage& out,
                  JpegErrors& errors) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    volatile JpegStage stage = JpegStage::Header;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.emit_message = jpegMessage;
    errors.message[0] = 0;
    errors.warned = false;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return stage;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = jpegProgress;
    cinfo.progress = &progress;
    // The coefficient buffer of a progressive picture within the size limits
    // fits well below this; without a backing store, more is an error.
    cinfo.mem->max_memory_to_use = 512L << 20;
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (errors.warned) longjmp(errors.jump, 1);
    if (!withinLimits(cinfo.image_width, cinfo.image_height, limits)) {
        std::snprintf(errors.message, sizeof errors.message, "%s",
                      tooLarge(cinfo.image_width, cinfo.image_height, limits).c_str());
        jpeg_destroy_decompress(&cinfo);
        return JpegStage::TooLarge;
    }
    stage = JpegStage::Data;
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgba.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return errors.warned ? JpegStage::Data : JpegStage::Done;
}

}  // namespace

bool looksLikePng(const std::uint8_t* b, std::size_t n) {
    return n >= 8 && png_sig_cmp(b, 0, 8) == 0;
}

bool looksLikeJpeg(const std::uint8_t* b, std::size_t n) {
    return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool decodePng(const std::uint8_t* bytes, std::size_t size, const ImageSizeLimits& limits, DecodedImage& out,
               std::string& error) {
    out = {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads the signature and the chunks before the first image data only.
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = cat("the PNG header is damaged (", image.message, ")");
        png_image_free(&image);
        return false;
    }
    if (!withinLimits(image.width, image.height, limits)) {
        error = tooLarge(image.width, image.height, limits);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = cat("the image data is damaged or cut short (", image.message, ")");
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    png_image_free(&image);
    return true;
}

bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, const ImageSizeLimits& limits, DecodedImage& out,
                std::string& error) {
    out = {};
    JpegErrors errors;
    const JpegStage stage = runJpeg(bytes, size, limits, out, errors);
    switch (stage) {
        case JpegStage::Done: return true;
        case JpegStage::Header: error = cat("the JPEG header is damaged (", errors.message, ")"); break;
        case JpegStage::TooLarge: error = errors.message; break;
        case JpegStage::Data: error = cat("the image data is damaged or cut short (", errors.message, ")"); break;
    }
    out = {};
    return false;
}

}  // namespace cb
