#pragma once
// Authoring the objective map without an editor: `fps author map SCENE OBJECT` rewrites a scene file as
// the map's authoring buttons would. While the map's `drawWaypoints` is set (the default) the chain is
// rebuilt from the object's children: child i is renamed i, `WayPoints` lists them and
// `CheckPoints[i].Target` points at child i (records are added when there are fewer than children).
// Then the chosen operations run in this order: UpdateNames, ObjectiveBatch, ObjectiveCompletion,
// ObjectiveClip. The file is written back as formatted JSON (its comments do not survive).

#include <string>
#include <vector>

namespace runner {

struct AuthorMapRequest {
    std::string sceneFile;
    /// Path of the map's object from a root: names joined with "/".
    std::string objectPath;
    bool updateNames = false;
    bool objectiveBatch = false;
    bool objectiveCompletion = false;
    bool objectiveClip = false;
};

struct AuthorMapResult {
    bool ok = false;
    /// What was done, and the arrival spheres as the authoring view would draw them; or the error.
    std::vector<std::string> lines;
};

AuthorMapResult AuthorMap(const AuthorMapRequest& request);

} // namespace runner
