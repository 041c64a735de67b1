/*
 * Saves the picture in the back buffer as a PNG: it reads the pixels, turns them upright,
 * optionally averages them down to a smaller size and writes the file. It needs a current GL
 * context and must run after drawing but before the buffers are swapped, since a swap leaves the
 * back buffer's content undefined.
 */
#include "app/window/screenshot.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <stb/stb_image_write.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/engine/log/log.h"

namespace frontend {

namespace {

// Each output pixel the mean of the input pixels it covers (sides at most as large as the input's).
std::vector<unsigned char> Shrink(const std::vector<unsigned char>& in, int width, int height, int outWidth,
                                  int outHeight) {
    std::vector<unsigned char> out(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 3);
    for (int oy = 0; oy < outHeight; ++oy) {
        // Each block ends where the next begins, so no input row is skipped or counted twice: 10
        // rows into 4 give 0-2, 2-5, 5-7 and 7-10, ends excluded. The product is an int, so height
        // times outHeight must stay below 2^31.
        const int y0 = oy * height / outHeight, y1 = std::max(y0 + 1, (oy + 1) * height / outHeight);
        for (int ox = 0; ox < outWidth; ++ox) {
            const int x0 = ox * width / outWidth, x1 = std::max(x0 + 1, (ox + 1) * width / outWidth);
            unsigned sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += in[(static_cast<std::size_t>(y) * width + x) * 3 + c];
            // Half the count is added to round the mean to nearest, then 2 is added and the low
            // two bits cleared to reach the nearest multiple of four: 101 becomes 100 and 102
            // becomes 104. White would reach 256, hence the cap at 255.
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            // Six bits a channel: the eye barely sees it at this size, and the file is a third smaller.
            for (int c = 0; c < 3; ++c)
                out[(static_cast<std::size_t>(oy) * outWidth + ox) * 3 + c] =
                    static_cast<unsigned char>(std::min(255u, ((sum[c] + count / 2) / count + 2) & ~3u));
        }
    }
    return out;
}

} // namespace

bool WriteScreenshot(const std::string& path, int width, int height, int outWidth, int outHeight) {
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    // By default GL pads rows to 4 bytes: a row of 5 pixels would take 16 bytes instead of 15 and
    // overrun the buffer. The setting stays in force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> swap(row);
    // Stops at half the height, or the rows would be swapped back. An odd height leaves its middle
    // row in place.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + static_cast<std::size_t>(y) * row;
        unsigned char* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // An output size that is missing or larger than the input in either direction is ignored, and
    // the full picture is written.
    if (outWidth > 0 && outHeight > 0 && outWidth <= width && outHeight <= height) {
        pixels = Shrink(pixels, width, height, outWidth, outHeight);
        width = outWidth;
        height = outHeight;
    }
    // A global of the stb library, so it also applies to later PNG writes in the process.
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3)) {
        engine::Log::Error(fmt::format("window: cannot write the screenshot {}", path));
        return false;
    }
    engine::Log::Info(fmt::format("window: screenshot {} ({}x{})", path, width, height));
    return true;
}

} // namespace frontend
