// Internal: the GL side of the interface: the batch, the glyph atlas pages, the sprite atlas
// pages and the pictures too large for them as textures, and the draw of a list of graphics. Knows
// which EGL context made its resources and frees them only while that context is current.
#pragma once

#include <map>
#include <memory>  // std::unique_ptr, std::shared_ptr
#include <vector>

#include "platform/ui/UiSystem.h"
#include "platform/ui/detail/SpriteAtlas.h"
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
    struct Resolved {
        const Texture* texture = nullptr;
        // Takes the quad's uv to the texture's, as SpriteAtlas::UvTransform.
        Vector4 uvTransform{1, 1, 0, 0};
    };
    struct Picture {
        // Kept so that the key's address is never reused while the entry lives.
        std::shared_ptr<const velmora::Image> pixels;
        std::optional<AtlasPlacement> placement;
        // Made when the picture is not in the atlas or a quad samples past its edges.
        std::shared_ptr<Texture> own;
    };
    Resolved Resolve(const TextureSource& source, bool uvsInside);
    void PlaceInAtlas(Picture& picture);
    void UploadSpritePages();

    void* context_ = nullptr;
    std::unique_ptr<UiBatch> batch_;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::map<const velmora::Image*, Picture> sprites_;
    SpriteAtlas spriteAtlas_;
    std::vector<std::shared_ptr<Texture>> spritePages_;
    UiDrawStats stats_;
    bool failed_ = false;
};

}  // namespace velmora::ui::detail
