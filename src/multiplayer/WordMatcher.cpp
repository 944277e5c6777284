// The automaton's construction (a trie of the folded words, then failure links breadth first)
// and the masking pass.
#include "multiplayer/WordMatcher.h"

#include <algorithm>  // std::find_if, std::lower_bound, std::max, std::sort
#include <deque>
#include <utility>  // std::pair

#include "multiplayer/ChatText.h"
#include "platform/text/Utf8.h"

WordMatcher::WordMatcher() : nodes_(1) {}

WordMatcher::WordMatcher(std::span<const std::string> words) {
    // The trie, with each node's edges kept apart until they are sorted into one array.
    std::vector<std::vector<Edge>> children(1);
    std::vector<std::uint32_t> ownWord(1, 0);
    for (const std::string& word : words) {
        const std::u32string folded =
            ChatText::Folded(ChatText::Decode(word, word.size()).codePoints);
        if (folded.empty()) {
            continue;
        }
        std::uint32_t node = ROOT;
        for (const char32_t letter : folded) {
            std::vector<Edge>& edges = children[node];
            const auto found = std::find_if(edges.begin(), edges.end(),
                                            [letter](const Edge& e) { return e.letter == letter; });
            if (found != edges.end()) {
                node = found->target;
                continue;
            }
            const auto next = static_cast<std::uint32_t>(children.size());
            edges.push_back(Edge{letter, next});
            children.emplace_back();
            ownWord.push_back(0);
            node = next;
        }
        ownWord[node] = static_cast<std::uint32_t>(folded.size());
    }

    nodes_.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        std::vector<Edge>& edges = children[i];
        std::sort(edges.begin(), edges.end(),
                  [](const Edge& a, const Edge& b) { return a.letter < b.letter; });
        nodes_[i].firstEdge = static_cast<std::uint32_t>(edges_.size());
        nodes_[i].edgeCount = static_cast<std::uint32_t>(edges.size());
        nodes_[i].longestWord = ownWord[i];
        edges_.insert(edges_.end(), edges.begin(), edges.end());
    }

    // Breadth first, so a node's failure target (a shorter path) is complete before the node.
    std::deque<std::uint32_t> queue;
    for (std::uint32_t e = 0; e < nodes_[ROOT].edgeCount; ++e) {
        const std::uint32_t child = edges_[nodes_[ROOT].firstEdge + e].target;
        nodes_[child].failure = ROOT;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const std::uint32_t node = queue.front();
        queue.pop_front();
        for (std::uint32_t e = 0; e < nodes_[node].edgeCount; ++e) {
            const Edge edge = edges_[nodes_[node].firstEdge + e];
            Node& child = nodes_[edge.target];
            child.failure = Step(nodes_[node].failure, edge.letter);
            child.longestWord = std::max(child.longestWord, nodes_[child.failure].longestWord);
            queue.push_back(edge.target);
        }
    }
}

std::uint32_t WordMatcher::Child(std::uint32_t node, char32_t letter) const {
    const Node& from = nodes_[node];
    const auto first = edges_.begin() + from.firstEdge;
    const auto last = first + from.edgeCount;
    const auto found = std::lower_bound(
        first, last, letter, [](const Edge& edge, char32_t value) { return edge.letter < value; });
    return found != last && found->letter == letter ? found->target : NO_NODE;
}

std::uint32_t WordMatcher::Step(std::uint32_t node, char32_t letter) const {
    while (true) {
        const std::uint32_t next = Child(node, letter);
        if (next != NO_NODE) {
            return next;
        }
        if (node == ROOT) {
            return ROOT;
        }
        node = nodes_[node].failure;
    }
}

WordMatcher::MaskResult WordMatcher::Mask(std::string_view text, char32_t mask,
                                          std::size_t maxCodePoints) const {
    const ChatText::Decoded decoded = ChatText::Decode(text, maxCodePoints);
    const std::u32string& original = decoded.codePoints;

    // The folded text, for each of its characters the original code point it came from, and
    // which original code points fold to something.
    std::u32string folded;
    std::vector<std::uint32_t> originOf;
    std::vector<bool> shown(original.size());
    folded.reserve(original.size());
    originOf.reserve(original.size());
    for (std::size_t k = 0; k < original.size(); ++k) {
        const std::size_t before = folded.size();
        ChatText::AppendFolded(original[k], folded);
        originOf.resize(folded.size(), static_cast<std::uint32_t>(k));
        shown[k] = folded.size() > before;
    }

    // +1 where a masked run of original code points starts, -1 after it ends.
    std::vector<int> runs(original.size() + 1, 0);
    std::uint32_t node = ROOT;
    for (std::size_t end = 0; end < folded.size(); ++end) {
        node = Step(node, folded[end]);
        const std::uint32_t length = nodes_[node].longestWord;
        if (length == 0) {
            continue;
        }
        // The shorter words ending here are suffixes of the longest one: its span covers theirs.
        // It masks every original code point whose folding it touches.
        ++runs[originOf[end + 1 - length]];
        --runs[originOf[end] + 1];
    }

    MaskResult result;
    result.replaced = decoded.replaced;
    result.cut = decoded.cut;
    result.text.reserve(text.size());
    int depth = 0;
    // A sign that folds to nothing sits on the character before it and is masked with it.
    bool previousMasked = false;
    for (std::size_t k = 0; k < original.size(); ++k) {
        depth += runs[k];
        const bool masked = shown[k] ? depth > 0 : previousMasked;
        previousMasked = masked;
        velmora::AppendUtf8(result.text, masked ? mask : original[k]);
    }
    return result;
}

std::size_t WordMatcher::memoryBytes() const {
    return sizeof(*this) + nodes_.capacity() * sizeof(Node) + edges_.capacity() * sizeof(Edge);
}
