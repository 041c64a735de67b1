#pragma once
// Internal to the scene library: the template loading the project loader drives.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/scene/value_reader.h"

namespace engine::scene_detail {

/// Loads a template document. rootMade runs between the two phases with the dormant root, so templates
/// that refer to each other find each other's roots. nullptr (the tree destroyed) on any error.
GameObject* LoadTemplateDocument(std::string_view text, const std::string& file, const LoadContext& context,
                                 Diagnostics& diag, const std::string& rootName, TemplateSource* templates,
                                 const std::function<void(GameObject*)>& rootMade);

} // namespace engine::scene_detail
