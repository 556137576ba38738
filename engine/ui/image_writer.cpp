/*
 * Describes the caller's pixels in a png_image and has libpng write the whole file in one call,
 * freeing the image whether or not that works.
 */
#include "engine/ui/image_writer.h"

#include <cstring>

#include <png.h>

#include "engine/core/log.h"

namespace cb {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomRowFirst,
              std::string& error) {
    if (width < 1 || height < 1 || !rgba) {
        error = "there is no picture to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride tells libpng the rows run bottom to top.
    const png_int_32 stride = static_cast<png_int_32>(width) * 4 * (bottomRowFirst ? -1 : 1);
    // `rgba` is the start of the buffer even with a negative stride, as libpng finds the last row
    // itself. The 0 asks for no conversion to 8 bits.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, stride, nullptr)) {
        error = cat("cannot write '", path, "': ", image.message);
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    return true;
}

}  // namespace cb
