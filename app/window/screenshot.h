#pragma once

#include <string>

namespace frontend {

/// Writes the current framebuffer's back buffer (width × height, RGB) to a PNG, rows top first.
bool WriteScreenshot(const std::string& path, int width, int height);

} // namespace frontend
