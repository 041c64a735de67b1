/*
 * Converts colours to and from hex text: parsing divides each two-digit byte by 255 and writing
 * rounds back to that byte, so parsed text returns in lower case with alpha spelled out.
 */
#include "platform/engine/math/math.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int ToByte(float component) {
    if (!(component >= 0.0f)) return 0; // also catches NaN
    if (component >= 1.0f) return 255;
    // Rounds to nearest: 0.5 gives 127.5, then 128, which ToHex writes as "80".
    return static_cast<int>(std::lround(component * 255.0f));
}

} // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    // Both lengths are odd, so each digit at i has a partner at i + 1; testing size first keeps
    // text[0] off empty input.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float components[4] = {1, 1, 1, 1};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // i runs 1, 3, 5, 7, so i / 2 gives slots 0 to 3; with six digits alpha keeps its initial
        // 1.
        components[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color(components[0], components[1], components[2], components[3]);
}

std::string Color::ToHex() const {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text = "#";
    for (float component : {r, g, b, a}) {
        int byte = ToByte(component);
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

} // namespace engine
