#pragma once
// Internal to the scene library: reading JSON values into engine Values by the field's type, with
// precise errors, and resolving references to assets and (through a resolver) to scene objects.

#include <string>
#include <string_view>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/scene/json_text.h"
#include "platform/engine/scene/scene_loader.h"

namespace engine::scene_detail {

/// Reports errors of one file at the current pointer.
class Reporter {
public:
    Reporter(std::string file, Diagnostics& diag)
        : file_(std::move(file)), diag_(diag), start_(diag.ErrorCount()) {}
    Pointer& At() { return pointer_; }
    void Error(std::string message) { diag_.Error(file_, pointer_.Text(), std::move(message)); }
    void ErrorAt(std::string where, std::string message) {
        diag_.Error(file_, std::move(where), std::move(message));
    }
    void Warning(std::string message) { diag_.Warning(file_, pointer_.Text(), std::move(message)); }
    /// True when an error was reported through it (or into diag) since it was made.
    bool Failed() const { return diag_.ErrorCount() > start_; }
    const std::string& File() const { return file_; }
    Diagnostics& Diag() { return diag_; }
    /// Errors from here on name this file (an included one); gives back the previous name.
    std::string SwapFile(std::string file) {
        std::swap(file_, file);
        return file;
    }

private:
    std::string file_;
    Diagnostics& diag_;
    int start_;
    Pointer pointer_;
};

/// What a scene reference resolved to.
struct RefTarget {
    ObjectId id;                    ///< empty when the target is not built (a "once" object on a later load)
    const TypeInfo* type = nullptr; ///< GameObject or the component's type
};

/// Resolves {"ref": "Path/To/Object" or "#id"} within the file being loaded.
class ObjectResolver {
public:
    virtual ~ObjectResolver() = default;
    /// named: the "component" given with the reference, if any. want: GameObject, a component type, or
    /// nullptr for "the object, or the component if one is named". False after reporting.
    virtual bool Resolve(std::string_view ref, const TypeInfo* named, const TypeInfo* want,
                         RefTarget& out) = 0;
};

/// Gives a template's dormant root, loading its file first when it is not loaded yet.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    virtual GameObject* RootOf(TemplateAsset& asset) = 0;
};

class ValueReader {
public:
    ValueReader(Reporter& report, const LoadContext& context, ObjectResolver* objects,
                TemplateSource* templates)
        : report_(report), context_(context), objects_(objects), templates_(templates) {}

    /// Reads j as a value of the type; false after reporting at the current pointer.
    bool Read(const Json& j, const TypeDesc& type, Value& out);
    /// Read, then the bounds (a number, or each number of a list, reported at its own pointer).
    bool Read(const Json& j, const TypeDesc& type, const std::optional<ValueRange>& range, Value& out);
    /// The component type with this name, reported when unknown or not a component.
    const TypeInfo* ComponentType(const Json& name);
    Reporter& Report() { return report_; }

private:
    bool Number(const Json& j, const TypeDesc& type, float& out);
    bool Vector(const Json& j, const TypeDesc& type, int size, float* out);
    bool ReadColor(const Json& j, const TypeDesc& type, Value& out);
    bool ReadQuaternion(const Json& j, const TypeDesc& type, Value& out);
    bool ReadEnum(const Json& j, const TypeDesc& type, Value& out);
    bool ReadReference(const Json& j, const TypeDesc& type, Value& out);
    bool ReadAsset(std::string_view name, const TypeInfo* named, const TypeInfo* want, Value& out);
    bool ReadList(const Json& j, const TypeDesc& type, Value& out);
    bool ReadRecord(const Json& j, const TypeDesc& type, Value& out);
    bool ReadEvent(const Json& j, const TypeDesc& type, Value& out);
    bool ReadListener(const Json& j, const TypeDesc* eventArgument, Value& out, bool& built);
    void Mismatch(const TypeDesc& type, const Json& found);

    Reporter& report_;
    const LoadContext& context_;
    ObjectResolver* objects_;
    TemplateSource* templates_;
    int depth_ = 0;
};

/// Unknown keys of a JSON object are errors (typos must not pass silently).
void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed, Reporter& report);
/// True when values of the type can hold references or events (set only once every object exists).
bool HoldsReferences(const TypeDesc* type);
/// Sets a field, reporting a script error from it at the current pointer.
bool SetField(const FieldInfo& field, EngineObject& object, const Value& value, Reporter& report);
/// The most derived registered type of an object, for messages.
const TypeInfo* TypeOfObject(const EngineObject* object);
/// Whether an operation taking `parameter` can receive an event's argument of type `argument`.
bool Accepts(const TypeDesc& parameter, const TypeDesc& argument);

} // namespace engine::scene_detail
