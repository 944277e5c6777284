// The localisation terms a content file names, by a path through its JSON: member names and "*"
// for every element of an array or member of an object, split by "/" ("materialsTypes/*/title":
// the title of every finish; "*/name": the name of every language of the list).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::tools {

struct ContentTerms {
    // The strings at the path, in document order.
    std::vector<std::string> terms;
    // What keeps the file from naming its terms: it is not JSON, the path reaches no value (a
    // renamed member would silently take the file out of the check) or one that is not text.
    std::vector<std::string> faults;
};

ContentTerms FindContentTerms(std::string_view json, std::string_view path);

}  // namespace velmora::tools
