#pragma once
// A behaviour that scene events bind to in test scenes: it keeps what they say, in order.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"

namespace testing_support {

class RecordLog : public engine::Behaviour {
public:
    std::vector<std::string> records;
    void Record(std::string what) { records.push_back(std::move(what)); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& r : records)
            n += r == what;
        return n;
    }
    static void Reflect(engine::TypeBuilder<RecordLog>& t) { t.Method("Record", &RecordLog::Record); }
};

} // namespace testing_support
