// The entry point of the text layer: lays out UTF-8 labels in a registered font family and keeps
// the glyph atlas the renderer uploads. Layouts are cached by (text, family, settings), so laying
// out an unchanged label again costs one lookup.
#pragma once

#include <cstddef>  // std::size_t
#include <list>
#include <map>
#include <memory>  // std::shared_ptr
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

namespace velmora {

class FontFamily;

class TextShaper {
public:
    static constexpr std::size_t DEFAULT_CACHE_CAPACITY = 4096;

    explicit TextShaper(int atlasPageSize = GlyphAtlas::DEFAULT_PAGE_SIZE,
                        std::size_t cacheCapacity = DEFAULT_CACHE_CAPACITY);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Registers the family under its name, replacing one of the same name (and the cache).
    void RegisterFamily(std::shared_ptr<const FontFamily> family);
    bool HasFamily(std::string_view name) const;

    // Lays out the label. An unknown or empty family is logged once and yields an empty layout
    // that does not fit; malformed UTF-8 shows as U+FFFD.
    std::shared_ptr<const TextLayout> Layout(std::string_view utf8, std::string_view family,
                                             const TextLayoutSettings& settings);

    GlyphAtlas& Atlas() { return atlas_; }
    const GlyphAtlas& Atlas() const { return atlas_; }
    std::size_t CachedLayoutCount() const { return cache_.size(); }
    void ClearCache();

private:
    using CacheList = std::list<std::pair<std::string, std::shared_ptr<const TextLayout>>>;

    TextLayout Compute(std::string_view utf8, const FontFamily& family,
                       const TextLayoutSettings& settings);

    GlyphAtlas atlas_;
    std::size_t cacheCapacity_;
    std::map<std::string, std::shared_ptr<const FontFamily>, std::less<>> families_;
    // Most recently used first; the map points into the list.
    CacheList recent_;
    std::unordered_map<std::string, CacheList::iterator> cache_;
    std::set<std::string, std::less<>> reportedFamilies_;
};

}  // namespace velmora
