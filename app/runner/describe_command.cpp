/*
 * Looks up a type or enum in the engine's registry and logs its description. Setup declares the
 * option and returns a closure; the lookup waits until main() runs that closure, after parsing has
 * filled in the name.
 */
#include "app/runner/commands.h"
#include "game/game_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/type_description.h"

namespace runner {

namespace {
void Print(std::string text) {
    // One trailing newline goes, so "a\n\n" is logged as "a\n". The empty check comes first
    // because back() on an empty string is undefined.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    engine::Log::Info(text);
}
} // namespace

// fps describe [TYPE]: a registered type's fields (with types and defaults) and operations; all types
// without one.
Command AddDescribeCommand(CLI::App& root, CommonOptions&) {
    Command command;
    command.app = root.add_subcommand("describe", "show a type's fields and operations, or list every type");
    // Shared because the parser writes this string and the closure reads it after this function
    // has returned.
    auto type = std::make_shared<std::string>();
    command.app->add_option("type", *type, "a registered type or enum name");
    command.run = [type] {
        RegisterGameTypes();
        auto& registry = engine::TypeRegistry::Get();
        if (type->empty()) {
            Print(engine::ListTypes());
            return 0;
        }
        if (const engine::TypeInfo* info = registry.Find(*type)) {
            Print(engine::DescribeType(*info));
            return 0;
        }
        if (const engine::EnumInfo* info = registry.FindEnum(*type)) {
            Print(engine::DescribeEnum(*info));
            return 0;
        }
        engine::Log::Error("no registered type or enum named \"" + *type + "\" (fps describe lists them)");
        return 2;
    };
    return command;
}

} // namespace runner
