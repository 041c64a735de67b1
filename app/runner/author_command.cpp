/*
 * Adds `author map` to the command line and connects it to AuthorMap. Parsing fills a shared
 * AuthorMapRequest; the returned command's run function later passes that request on, logs each
 * result line and turns the outcome into an exit code.
 */
#include "app/runner/author_map.h"
#include "app/runner/commands.h"
#include "platform/engine/log/log.h"

namespace runner {

// fps author map SCENE OBJECT [--update-names] [--objective-batch] [--objective-completion]
// [--objective-clip]: the objective map's authoring buttons, on a scene file.
Command AddAuthorCommand(CLI::App& root, CommonOptions&) {
    Command command;
    command.app = root.add_subcommand("author", "authoring operations that rewrite scene files");
    command.app->require_subcommand(1);
    // Shared because the options write into these fields during parsing, after this function has
    // returned. The run lambda's copy of the pointer keeps them alive until then.
    auto request = std::make_shared<AuthorMapRequest>();
    CLI::App* map = command.app->add_subcommand("map", "rebuild an objective map's checkpoint chain");
    map->add_option("scene", request->sceneFile, "the scene (or included) file")->required();
    map->add_option("object", request->objectPath, "path of the map's object, names joined with /")->required();
    map->add_flag("--update-names", request->updateNames, "name each checkpoint \"CheckPoint i\"");
    map->add_flag("--objective-batch", request->objectiveBatch, "copy BatchObjectiveText into every checkpoint");
    map->add_flag("--objective-completion", request->objectiveCompletion,
                  "copy BatchCompletionDistance into every checkpoint");
    map->add_flag("--objective-clip", request->objectiveClip, "copy BatchClip into every checkpoint");
    command.run = [request] {
        // On failure the lines hold only the error, so they are logged as errors.
        AuthorMapResult result = AuthorMap(*request);
        for (const std::string& line : result.lines)
            result.ok ? engine::Log::Info(line) : engine::Log::Error(line);
        return result.ok ? 0 : 2;
    };
    return command;
}

} // namespace runner
