// ViewCheck: the rules of screen descriptions.
#include "platform/ui/ViewCheck.h"

#include "platform/runtime/Math.h"
#include "platform/ui/ViewBuilder.h"
#include "platform/ui/ViewDescription.h"

namespace velmora::ui {

std::vector<std::string> CheckView(const ViewDescription& description,
                                   const TermCatalogues& catalogues) {
    std::vector<std::string> faults;
    for (const std::string& binding : description.bindings) {
        const std::vector<ViewNodeVisit> found = FindInView(description.root, binding);
        if (found.size() != 1) {
            faults.push_back("the bound name \"" + binding + "\" is " +
                             (found.empty() ? "missing" : "not unique"));
        } else if (found.front().node->repeat > 1) {
            faults.push_back("the bound name \"" + binding + "\" is repeated");
        }
    }
    for (const ViewNodeVisit& visit : FlattenView(description.root)) {
        const ViewNode& node = *visit.node;
        std::set<std::string, std::less<>> siblings;
        for (const ViewNode& child : node.children) {
            if (!siblings.insert(child.name).second) {
                faults.push_back(visit.path + ": two children are named \"" + child.name + "\"");
            }
        }
        if (!node.term.empty()) {
            for (const auto& [catalogue, terms] : catalogues) {
                if (!terms.contains(node.term)) {
                    faults.push_back(visit.path + ": the term \"" + node.term + "\" is not in " +
                                     catalogue);
                }
            }
        }
        Color colour;
        for (const std::string* token : {&node.colour, &node.textColour}) {
            if (!token->empty() && !ViewBuilder::ResolveColour(*token, colour)) {
                faults.push_back(visit.path + ": unknown colour \"" + *token + "\"");
            }
        }
        for (const std::string* size :
             {&node.fontSizeToken, node.fitMin ? &node.fitMin->token : nullptr,
              node.fitMax ? &node.fitMax->token : nullptr}) {
            if (size != nullptr && !size->empty() && ViewBuilder::ResolveFontSize(*size) == 0) {
                faults.push_back(visit.path + ": unknown font size \"" + *size + "\"");
            }
        }
        if (node.sprite.starts_with("icon:") && !ViewBuilder::IsKnownIcon(node.sprite)) {
            faults.push_back(visit.path + ": unknown icon \"" + node.sprite + "\"");
        }
    }
    return faults;
}

}  // namespace velmora::ui
