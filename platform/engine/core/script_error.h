#pragma once
// The engine's failure rule: a missing reference, a missing component or an index past the end of a
// designer-set list ends the current callback at that step. Such faults throw ScriptError; every
// dispatcher (lifecycle, events, messages, delayed calls, routines) catches it and logs one line.

#include <stdexcept>
#include <string>

namespace engine {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Ends the current callback with a contained error.
[[noreturn]] void ThrowScriptError(std::string message);

} // namespace engine
