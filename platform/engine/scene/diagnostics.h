#pragma once
// Diagnostics: what is wrong in a content file, said exactly: the file, where in it (a JSON pointer such
// as "/objects/3/components/1/fields/speed", or a line and column for text that is not JSON) and what
// was expected and found. Loaders report every error they find, not only the first.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Diagnostic {
    std::string file;  ///< as the loader was given it ("content/scenes/menu.json")
    std::string where; ///< JSON pointer or "line 3, column 7"; empty for the file as a whole
    std::string message;
    bool warning = false;
    /// "file: where: message".
    std::string ToString() const;
};

/// A name taken from a file, as messages echo it: at most 60 bytes, longer ones cut with "..." and their size.
std::string EchoName(std::string_view name);

class Diagnostics {
public:
    void Error(std::string file, std::string where, std::string message);
    void Warning(std::string file, std::string where, std::string message);
    const std::vector<Diagnostic>& All() const { return items_; }
    int ErrorCount() const { return errors_; }
    int WarningCount() const { return static_cast<int>(items_.size()) - errors_; }
    bool HasErrors() const { return errors_ > 0; }
    void Append(const Diagnostics& other);
    void Clear();
    /// Every error as an error line and every warning as a warning line of the log.
    void Log() const;
    /// One line per diagnostic.
    std::string ToString() const;

private:
    std::vector<Diagnostic> items_;
    int errors_ = 0;
};

} // namespace engine
