// Layout cache (least recently used out first), best fit by bisection over whole pixel sizes.
#include "platform/text/TextShaper.h"

#include <algorithm>  // std::max
#include <cstring>    // std::memcpy
#include <utility>    // std::move

#include "platform/runtime/Log.h"
#include "platform/text/Font.h"
#include "platform/text/detail/LayoutEngine.h"
#include "platform/text/detail/RichText.h"

namespace velmora {

namespace {

// Layout turns the text, family name and settings into a byte key and returns the stored layout
// when there is one; otherwise Compute parses the markup, shapes the text and emits quads through
// the shared atlas_. recent_ owns the layouts in order of use and cache_ holds iterators into it,
// so the two must always change together. RegisterFamily empties both, because stored layouts may
// come from the faces it replaces.
template <typename T>
void AppendBytes(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// Lengths go before the strings so that "ab" + "c" and "a" + "bc" give different keys. Settings
// are added field by field to keep struct padding bytes out; a new setting that affects the layout
// has to be added here too, or labels differing only in it would share an entry.
std::string CacheKey(std::string_view utf8, std::string_view family,
                     const TextLayoutSettings& settings) {
    std::string key;
    key.reserve(utf8.size() + family.size() + 96);
    AppendBytes(key, utf8.size());
    key.append(utf8);
    AppendBytes(key, family.size());
    key.append(family);
    AppendBytes(key, settings.pixelSize);
    AppendBytes(key, settings.boxWidth);
    AppendBytes(key, settings.boxHeight);
    AppendBytes(key, settings.wrap);
    AppendBytes(key, settings.horizontal);
    AppendBytes(key, settings.vertical);
    AppendBytes(key, settings.lineSpacing);
    AppendBytes(key, settings.bestFit);
    AppendBytes(key, settings.minSize);
    AppendBytes(key, settings.maxSize);
    AppendBytes(key, settings.richText);
    AppendBytes(key, settings.direction);
    AppendBytes(key, settings.color.r);
    AppendBytes(key, settings.color.g);
    AppendBytes(key, settings.color.b);
    AppendBytes(key, settings.color.a);
    return key;
}

}  // namespace

// A capacity of 0 becomes 1, because Layout inserts before it evicts and the entry just added must
// survive.
TextShaper::TextShaper(int atlasPageSize, std::size_t cacheCapacity)
    : atlas_(atlasPageSize), cacheCapacity_(cacheCapacity > 0 ? cacheCapacity : 1) {}

TextShaper::~TextShaper() = default;

void TextShaper::RegisterFamily(std::shared_ptr<const FontFamily> family) {
    if (!family) {
        return;
    }
    // Copied first, since the pointer is moved away on the next line while the name is still
    // needed.
    const std::string name = family->Name();
    families_[name] = std::move(family);
    // Lets the warning appear again if the newly registered family turns out to be empty.
    reportedFamilies_.erase(name);
    ClearCache();
}

bool TextShaper::HasFamily(std::string_view name) const {
    return families_.find(name) != families_.end();
}

void TextShaper::ClearCache() {
    cache_.clear();
    recent_.clear();
}

std::shared_ptr<const TextLayout> TextShaper::Layout(std::string_view utf8, std::string_view family,
                                                     const TextLayoutSettings& settings) {
    std::string key = CacheKey(utf8, family, settings);
    if (auto found = cache_.find(key); found != cache_.end()) {
        // splice relinks the node without copying it, so the iterator held in cache_ stays valid.
        recent_.splice(recent_.begin(), recent_, found->second);
        return found->second->second;
    }
    auto layout = std::make_shared<TextLayout>();
    const auto registered = families_.find(family);
    if (registered == families_.end() || registered->second->Empty()) {
        layout->fits = false;
        if (reportedFamilies_.emplace(family).second) {
            Log::Warning("TextShaper | Layout | no font family \"" + std::string(family) + "\"");
        }
    } else {
        *layout = Compute(utf8, *registered->second, settings);
    }
    // The list takes a copy of the key before the map takes the original by move. Empty layouts
    // for a missing family are cached as well, until RegisterFamily clears them.
    recent_.emplace_front(key, layout);
    cache_.emplace(std::move(key), recent_.begin());
    if (cache_.size() > cacheCapacity_) {
        // The map entry goes first because the key used to find it lives in the list node removed
        // next. Each miss adds one entry, so one eviction is enough.
        cache_.erase(recent_.back().first);
        recent_.pop_back();
    }
    return layout;
}

TextLayout TextShaper::Compute(std::string_view utf8, const FontFamily& family,
                               const TextLayoutSettings& settings) {
    const detail::RichText text = detail::ParseRichText(utf8, settings.richText, settings.color);
    if (!settings.bestFit) {
        return detail::EmitQuads(detail::ShapeText(family, text, settings, settings.pixelSize),
                                 atlas_, settings);
    }
    // The largest size that fits; fitting is taken to be monotonic in the size.
    int low = std::max(settings.minSize, 1);
    // An inverted range collapses to the minimum: 20 to 10 tries only size 20.
    int high = std::max(settings.maxSize, low);
    detail::ShapedText best = detail::ShapeText(family, text, settings, high);
    if (!detail::Fits(best, settings)) {
        detail::ShapedText smallest = detail::ShapeText(family, text, settings, low);
        if (detail::Fits(smallest, settings)) {
            best = std::move(smallest);
            // Here low fits, high does not, and best holds the text shaped at low. With sizes 10
            // to 40 and text that fits up to 23, the middles are 25, 17, 21, 23 and 24, and the
            // loop ends with low 23 and high 24.
            while (high - low > 1) {
                const int middle = low + (high - low) / 2;
                detail::ShapedText candidate = detail::ShapeText(family, text, settings, middle);
                if (detail::Fits(candidate, settings)) {
                    low = middle;
                    best = std::move(candidate);
                } else {
                    high = middle;
                }
            }
        } else {
            // Nothing in the range fits, so the smallest size is used and overflows the box.
            best = std::move(smallest);
        }
    }
    return detail::EmitQuads(best, atlas_, settings);
}

}  // namespace velmora
