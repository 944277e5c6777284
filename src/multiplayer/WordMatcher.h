// WordMatcher: one Aho-Corasick automaton over the folded characters of every listed word. It
// masks each character of a text that a listed word covers, wherever the word occurs (inside a
// longer word too), overlapping matches as their union, in one pass over the text whatever the
// number of words.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint32_t
#include <span>
#include <string>
#include <string_view>
#include <vector>

class WordMatcher {
public:
    struct MaskResult {
        std::string text;
        // Ill-formed UTF-8 sequences replaced, and whether the text was cut at the length bound.
        std::size_t replaced = 0;
        bool cut = false;
    };

    // Words are compared folded (ChatText::AppendFolded); one that folds to nothing matches
    // nothing.
    explicit WordMatcher(std::span<const std::string> words);

    // `text` decoded (ill-formed parts replaced), at most `maxCodePoints` of its code points,
    // each one that a listed word covers replaced by `mask`. Every other code point is kept as it
    // was, so the result has as many code points as the part of the text it holds. A `mask`
    // UTF-8 cannot carry masks with "*".
    MaskResult Mask(std::string_view text, char32_t mask, std::size_t maxCodePoints) const;

    std::size_t nodeCount() const { return nodes_.size(); }
    // The bytes the automaton holds.
    std::size_t memoryBytes() const;

private:
    static constexpr std::uint32_t ROOT = 0;
    static constexpr std::uint32_t NO_NODE = 0xFFFFFFFFU;

    // The edge from node `from` by `letter`; an empty slot has no `from`.
    struct Edge {
        std::uint32_t from = NO_NODE;
        char32_t letter = 0;
        std::uint32_t target = 0;
    };
    struct Node {
        // The longest proper suffix of this node's path that is a path of the automaton.
        std::uint32_t failure = 0;
        // Length of the longest listed word that ends here (this path or one of its suffixes).
        std::uint32_t longestWord = 0;
    };

    std::size_t Slot(std::uint32_t node, char32_t letter) const;
    // The node reached from `node` by `letter`, or NO_NODE.
    std::uint32_t Child(std::uint32_t node, char32_t letter) const;
    // The node reached from `node` by `letter`, following failure links where it has no edge.
    std::uint32_t Step(std::uint32_t node, char32_t letter) const;

    std::vector<Node> nodes_;
    // Open addressing with linear probing; a power of two of slots, `mask_` one less.
    std::vector<Edge> edges_;
    std::size_t mask_ = 0;
};
