/*
 * Looks up scene objects and reads label figures for the shop's screens, turning a missing object
 * or a malformed number into a script error so that callers can use the result without checking
 * it.
 */
#include "game/shop/shop_detail.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/engine/core/script_error.h"
#include "platform/engine/core/transform.h"

namespace shop::detail {

// Searches direct children only, and the first match in child order wins.
engine::GameObject& NamedChild(const engine::GameObject& object, std::string_view name) {
    const engine::Transform& t = object.transform;
    for (int i = 0; i < t.ChildCount(); ++i)
        if (t.GetChild(i).gameObject.Name() == name) return t.GetChild(i).gameObject;
    engine::ThrowScriptError(fmt::format("\"{}\" has no child \"{}\"", object.Path(), name));
}

engine::Text& TextOf(const engine::GameObject& object) {
    engine::Text* text = object.TryGetComponent<engine::Text>();
    if (!text) engine::ThrowScriptError(fmt::format("\"{}\" has no Text", object.Path()));
    return *text;
}

int ParseInt(const std::string& text, std::string_view what) {
    // Surrounding blanks and a leading sign pass, as a designer would type a figure.
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    // An empty or blank text becomes an empty view, since substr from npos would throw its own
    // exception.
    std::string_view digits = begin == std::string::npos ? std::string_view{}
                                                         : std::string_view(text).substr(begin, end - begin + 1);
    // from_chars accepts a minus but no plus, so the plus is dropped here: " +12 " gives 12, while
    // "12.5" stops at the point and is refused.
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    int value = 0;
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size())
        engine::ThrowScriptError(fmt::format("{} \"{}\" is not an integer", what, text));
    return value;
}

} // namespace shop::detail
