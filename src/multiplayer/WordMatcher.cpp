// The automaton's construction (a trie of the folded words, its edges in one hash table, then
// failure links breadth first) and the masking pass.
#include "multiplayer/WordMatcher.h"

#include <unicode/utf8.h>  // U8_APPEND_UNSAFE

#include <algorithm>  // std::max
#include <deque>
#include <unordered_map>
#include <utility>  // std::pair

#include "multiplayer/ChatText.h"

WordMatcher::WordMatcher(std::span<const std::string> words) {
    // The trie: each node's edges in a list of its own while the words go in.
    std::vector<std::vector<std::pair<char32_t, std::uint32_t>>> children(1);
    std::unordered_map<std::uint64_t, std::uint32_t> trie;
    std::vector<std::uint32_t> ownWord(1, 0);
    for (const std::string& word : words) {
        const std::u32string folded =
            ChatText::Folded(ChatText::Decode(word, word.size()).codePoints);
        if (folded.empty()) {
            continue;
        }
        std::uint32_t node = ROOT;
        for (const char32_t letter : folded) {
            const std::uint64_t key = (std::uint64_t{node} << 32) | letter;
            const auto [found, added] =
                trie.try_emplace(key, static_cast<std::uint32_t>(children.size()));
            if (added) {
                children[node].emplace_back(letter, found->second);
                children.emplace_back();
                ownWord.push_back(0);
            }
            node = found->second;
        }
        ownWord[node] = static_cast<std::uint32_t>(folded.size());
    }

    // Every edge in one open-addressed table at most half full.
    std::size_t slots = 1;
    while (slots < 2 * trie.size() + 2) {
        slots *= 2;
    }
    edges_.assign(slots, Edge{});
    mask_ = slots - 1;
    for (const auto& [key, target] : trie) {
        const auto node = static_cast<std::uint32_t>(key >> 32);
        const auto letter = static_cast<char32_t>(key & 0xFFFFFFFFU);
        std::size_t at = Slot(node, letter);
        while (edges_[at].from != NO_NODE) {
            at = (at + 1) & mask_;
        }
        edges_[at] = Edge{node, letter, target};
    }

    nodes_.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        nodes_[i].longestWord = ownWord[i];
    }
    // Breadth first, so a node's failure target (a shorter path) is complete before the node.
    std::deque<std::uint32_t> queue;
    for (const auto& [letter, child] : children[ROOT]) {
        nodes_[child].failure = ROOT;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const std::uint32_t node = queue.front();
        queue.pop_front();
        for (const auto& [letter, target] : children[node]) {
            Node& child = nodes_[target];
            child.failure = Step(nodes_[node].failure, letter);
            child.longestWord = std::max(child.longestWord, nodes_[child.failure].longestWord);
            queue.push_back(target);
        }
    }
}

std::size_t WordMatcher::Slot(std::uint32_t node, char32_t letter) const {
    const std::uint32_t hash =
        (node * 0x9E3779B1U) ^ (static_cast<std::uint32_t>(letter) * 0x85EBCA77U);
    return static_cast<std::size_t>(hash ^ (hash >> 15)) & mask_;
}

std::uint32_t WordMatcher::Child(std::uint32_t node, char32_t letter) const {
    for (std::size_t at = Slot(node, letter);; at = (at + 1) & mask_) {
        const Edge& edge = edges_[at];
        if (edge.from == node && edge.letter == letter) {
            return edge.target;
        }
        if (edge.from == NO_NODE) {
            return NO_NODE;
        }
    }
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
    if (!ChatText::IsScalarValue(mask)) {
        mask = U'*';
    }
    const ChatText::Decoded decoded = ChatText::Decode(text, maxCodePoints);
    const std::u32string& original = decoded.codePoints;

    // One pass folds each original code point and runs its letters through the automaton,
    // keeping for each folded letter the original code point it came from, and marking +1 where
    // a masked run of original code points starts and -1 after it ends.
    const std::size_t count = original.size();
    std::vector<std::uint32_t> originOf;
    originOf.reserve(count + count / 2);
    std::vector<std::uint8_t> shown(count, 0);
    std::vector<int> runs(count + 1, 0);
    std::u32string letters;
    std::uint32_t node = ROOT;
    for (std::size_t k = 0; k < count; ++k) {
        const char32_t c = original[k];
        letters.clear();
        if (c < 0x80) {
            letters.push_back(c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c);
        } else {
            ChatText::AppendFolded(c, letters);
        }
        shown[k] = letters.empty() ? 0 : 1;
        for (const char32_t letter : letters) {
            originOf.push_back(static_cast<std::uint32_t>(k));
            node = Step(node, letter);
            const std::uint32_t length = nodes_[node].longestWord;
            if (length == 0) {
                continue;
            }
            // The shorter words ending here are suffixes of the longest one: its span covers
            // theirs. It masks every original code point whose folding it touches.
            ++runs[originOf[originOf.size() - length]];
            --runs[k + 1];
        }
    }

    MaskResult result;
    result.replaced = decoded.replaced;
    result.cut = decoded.cut;
    // Room for four bytes a code point, the most UTF-8 takes.
    result.text.resize(count * 4);
    std::int32_t written = 0;
    int depth = 0;
    // A sign that folds to nothing sits on the character before it and is masked with it.
    bool previousMasked = false;
    for (std::size_t k = 0; k < count; ++k) {
        depth += runs[k];
        const bool masked = shown[k] != 0 ? depth > 0 : previousMasked;
        previousMasked = masked;
        U8_APPEND_UNSAFE(result.text.data(), written,
                         static_cast<UChar32>(masked ? mask : original[k]));
    }
    result.text.resize(static_cast<std::size_t>(written));
    return result;
}

std::size_t WordMatcher::memoryBytes() const {
    return sizeof(*this) + nodes_.capacity() * sizeof(Node) + edges_.capacity() * sizeof(Edge);
}
