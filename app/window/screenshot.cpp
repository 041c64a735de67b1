/*
 * Reads the back buffer through GL, turns its rows over in place and writes them as a PNG, logging
 * success or a failed write. A GL context must be current, and the call belongs before the buffer
 * swap, after which the back buffer's content is undefined.
 */
#include "app/window/screenshot.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <stb/stb_image_write.h>

#include <fmt/format.h>

#include <cstring>
#include <vector>

#include "platform/engine/log/log.h"

namespace frontend {

bool WriteScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    // Rows must come without padding: at GL's default alignment of 4, a 5-pixel row of 15 bytes
    // would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> swap(row);
    // With an odd height the middle row stays put: for 5 rows, 0 and 4 swap, then 1 and 3.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + static_cast<std::size_t>(y) * row;
        unsigned char* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), static_cast<int>(row))) {
        engine::Log::Error(fmt::format("window: cannot write the screenshot {}", path));
        return false;
    }
    engine::Log::Info(fmt::format("window: screenshot {} ({}x{})", path, width, height));
    return true;
}

} // namespace frontend
