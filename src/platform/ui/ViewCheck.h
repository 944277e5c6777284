// ViewCheck: the rules every screen description keeps, checked by the content test over
// content/ui: the names the screen binds are each found once, no two siblings share a name,
// every term is in every catalogue, and the colour, font size and icon tokens are the theme's.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::ui {

struct ViewDescription;

// Catalogue name ("en.po") -> the terms it holds.
using TermCatalogues = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;

// One line per fault, each naming the node's path; empty when the description keeps the rules.
std::vector<std::string> CheckView(const ViewDescription& description,
                                   const TermCatalogues& catalogues);

}  // namespace velmora::ui
