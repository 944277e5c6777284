// Walks a content document along a term path.
#include "ContentTerms.h"

#include <algorithm>  // std::min

#include <nlohmann/json.hpp>

namespace velmora::tools {

namespace {

std::vector<std::string> Steps(std::string_view path) {
    std::vector<std::string> steps;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        steps.emplace_back(path.substr(from, to - from));
        from = to + 1;
    }
    return steps;
}

void Walk(const nlohmann::ordered_json& value, const std::vector<std::string>& steps,
          std::size_t at, const std::string& where, ContentTerms& found, int& reached) {
    if (at == steps.size()) {
        ++reached;
        if (value.is_string()) {
            found.terms.push_back(value.get<std::string>());
        } else {
            found.faults.push_back(where + " is not a text");
        }
        return;
    }
    const std::string& step = steps[at];
    if (step == "*" && value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            Walk(value[i], steps, at + 1, where + "/" + std::to_string(i), found, reached);
        }
    } else if (step == "*" && value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            Walk(member, steps, at + 1, where + "/" + key, found, reached);
        }
    } else if (value.is_object() && value.contains(step)) {
        Walk(value[step], steps, at + 1, where + "/" + step, found, reached);
    }
}

}  // namespace

ContentTerms FindContentTerms(std::string_view json, std::string_view path) {
    ContentTerms found;
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        found.faults.emplace_back("not JSON");
        return found;
    }
    int reached = 0;
    Walk(document, Steps(path), 0, "", found, reached);
    if (reached == 0) {
        found.faults.push_back("nothing at " + std::string(path));
    }
    return found;
}

}  // namespace velmora::tools
