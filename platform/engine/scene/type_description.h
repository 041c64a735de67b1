#pragma once
// What `fps describe` prints: a registered type's fields (type and default, written as data) and its
// operations (argument type), so designers can see what a file may set and bind.

#include <string>

#include "platform/engine/core/reflection.h"

namespace engine {

/// The type's base, fields and operations, inherited ones included. Defaults come from a fresh instance.
std::string DescribeType(const TypeInfo& type);
/// An enum's members with their numbers.
std::string DescribeEnum(const EnumInfo& info);
/// Every registered type, one per line with what it is ("component", "asset", "record" ...).
std::string ListTypes();
/// A value as a data file writes it ("[1, 2, 3]", "\"#ff0000ff\"", "\"Walk\"", "null").
std::string FormatValue(const Value& value, const TypeDesc& type);

} // namespace engine
