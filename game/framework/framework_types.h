#pragma once

namespace Kv {

/// Registers the framework's types (Kv_Behaviour) with reflection; safe to call more than once.
void RegisterFrameworkTypes();

} // namespace Kv
