// Internal: the GL side of the interface: the batch, the glyph atlas pages and sprite pictures
// as textures, and the draw of a list of graphics. Knows which EGL context made its resources
// and frees them only while that context is current.
#pragma once

#include <map>
#include <memory>  // std::unique_ptr, std::shared_ptr
#include <vector>

#include "platform/ui/UiSystem.h"
#include "platform/ui/detail/UiMesh.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora {
class GlyphAtlas;
class Texture;
class UiBatch;
struct Image;
}  // namespace velmora

namespace velmora::ui::detail {

class UiRendererState {
public:
    UiRendererState();
    ~UiRendererState();
    UiRendererState(const UiRendererState&) = delete;
    UiRendererState& operator=(const UiRendererState&) = delete;

    // Draws the items into the bound framebuffer; false when no batch could be made.
    bool Draw(const std::vector<DrawItem>& items, GlyphAtlas& atlas, int width, int height);
    void Release();
    const UiDrawStats& stats() const { return stats_; }

private:
    bool Prepare();
    void UploadAtlas(GlyphAtlas& atlas);
    const Texture* Resolve(const TextureSource& source);

    void* context_ = nullptr;
    std::unique_ptr<UiBatch> batch_;
    std::vector<std::shared_ptr<Texture>> pages_;
    // Keyed by the picture, which the entry keeps alive so that its address is never reused.
    std::map<const velmora::Image*,
             std::pair<std::shared_ptr<const velmora::Image>, std::shared_ptr<Texture>>>
        sprites_;
    UiDrawStats stats_;
    bool failed_ = false;
};

}  // namespace velmora::ui::detail
