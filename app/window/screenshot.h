#pragma once

#include <string>

namespace frontend {

/// Writes the current framebuffer's back buffer (width × height, RGB) to a PNG, rows top first; with an
/// output size, averaged down to it (a picture for the interface: smooth, and a small file).
bool WriteScreenshot(const std::string& path, int width, int height, int outWidth = 0, int outHeight = 0);

} // namespace frontend
