// The interface's GL resources and draw: graphic meshes mapped to screen pixels (cached per
// graphic), glyph pages uploaded where they changed, and one batch for all canvases.
#include "platform/ui/detail/UiRendererState.h"

#include <epoxy/egl.h>  // eglGetCurrentContext

#include <algorithm>  // std::all_of, std::copy_n

#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"
#include "platform/runtime/Log.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/detail/GraphicCache.h"

namespace velmora::ui::detail {

namespace {

// Turns a list of draw items into batched GL quads and owns the batch, glyph page textures and
// sprite textures this needs. Draw first makes sure a batch exists, then brings each graphic's
// mesh and screen-space cache up to date, uploads the changed glyph pages and only then submits
// the quads. Resolve finds the texture for each quad along the way. Release drops all these
// resources, and the next Draw builds them again.
SamplerSettings UiSampler() {
    SamplerSettings sampler;
    sampler.filter = SamplerSettings::Filter::Linear;
    // Linear filtering mixes neighbouring texels, so wrapping would let the opposite edge of a
    // picture bleed into its border.
    sampler.wrapU = SamplerSettings::Wrap::Clamp;
    sampler.wrapV = SamplerSettings::Wrap::Clamp;
    return sampler;
}

// Resources of a context that is gone cannot be deleted safely; they are left to the driver.
template <typename T>
void Abandon(T&& resource) {
    // The list is allocated and never deleted, so the resources it holds are not destroyed at
    // program exit either, when their destructors would run without their context.
    static auto* graveyard = new std::vector<std::shared_ptr<void>>();
    graveyard->push_back(std::shared_ptr<void>(std::forward<T>(resource)));
}

void RebuildCache(Graphic& graphic, const UiMesh& mesh, const Color& color, GraphicCache& cache) {
    const RectTransform& rect = graphic.rectTransform();
    const Affine2& toCanvas = rect.localToCanvas();
    const Canvas* root = rect.rootCanvas();
    cache.quads.clear();
    cache.textures.clear();
    for (const MeshQuad& quad : mesh.quads) {
        std::array<UiVertex, 4> corners;
        const Color tinted = quad.color * color;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vector2 canvasPoint = toCanvas.Apply(quad.positions[i]);
            const Vector2 screen =
                root != nullptr ? root->CanvasToScreen(canvasPoint) : canvasPoint;
            corners[i] = UiVertex{{screen.x, screen.y}, {quad.uvs[i].x, quad.uvs[i].y}, tinted};
        }
        cache.quads.push_back(corners);
        cache.textures.push_back(quad.texture);
    }
    cache.meshVersion = graphic.meshVersion();
    cache.rectVersion = rect.version();
    cache.color = color;
    cache.valid = true;
}

bool UvsInside(const std::array<UiVertex, 4>& corners) {
    return std::all_of(corners.begin(), corners.end(), [](const UiVertex& corner) {
        return corner.uv.x >= 0.0F && corner.uv.x <= 1.0F && corner.uv.y >= 0.0F &&
               corner.uv.y <= 1.0F;
    });
}

}  // namespace

UiRendererState::UiRendererState() = default;

UiRendererState::~UiRendererState() {
    Release();
}

void UiRendererState::Release() {
    const bool current =
        context_ == nullptr || eglGetCurrentContext() == context_ || UiSystem::ContextCurrent();
    if (current) {
        batch_.reset();
    } else {
        Abandon(std::shared_ptr<UiBatch>(std::move(batch_)));
        for (auto& page : pages_) {
            Abandon(std::move(page));
        }
        for (auto& page : spritePages_) {
            Abandon(std::move(page));
        }
        for (auto& [key, picture] : sprites_) {
            Abandon(std::move(picture.own));
        }
    }
    pages_.clear();
    sprites_.clear();
    spritePages_.clear();
    // The next context packs the pictures again as they are drawn.
    spriteAtlas_ = SpriteAtlas();
    context_ = nullptr;
    failed_ = false;
}

bool UiRendererState::Prepare() {
    void* context = eglGetCurrentContext();
    if (batch_ && context != context_) {
        // Another context: the old one's names mean nothing here.
        Release();
    }
    // A failed creation is remembered, so it is not repeated every frame; only Release clears the
    // flag.
    if (!batch_ && !failed_) {
        batch_ = UiBatch::Create();
        context_ = context;
        failed_ = batch_ == nullptr;
    }
    return batch_ != nullptr;
}

void UiRendererState::UploadAtlas(GlyphAtlas& atlas) {
    for (std::size_t index = 0; index < atlas.PageCount(); ++index) {
        const AtlasPage& page = atlas.Page(index);
        if (index >= pages_.size()) {
            pages_.push_back(Texture::FromAlpha(page.width, page.height, page.pixels, UiSampler()));
            atlas.ClearDirty(index);
            continue;
        }
        if (page.dirty.Empty() || !pages_[index]) {
            continue;
        }
        const PixelRect& dirty = page.dirty;
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(dirty.width) * dirty.height);
        for (int y = 0; y < dirty.height; ++y) {
            const std::uint8_t* from =
                page.pixels.data() + static_cast<std::size_t>(dirty.y + y) * page.width + dirty.x;
            std::copy_n(from, dirty.width, rows.data() + static_cast<std::size_t>(y) * dirty.width);
        }
        pages_[index]->Update(dirty.x, dirty.y, dirty.width, dirty.height, rows);
        atlas.ClearDirty(index);
    }
}

void UiRendererState::PlaceInAtlas(Picture& picture) {
    picture.placement = spriteAtlas_.Place(*picture.pixels);
    if (!picture.placement) {
        return;
    }
    const auto page = static_cast<std::size_t>(picture.placement->page);
    if (page >= spritePages_.size()) {
        const velmora::Image& pixels = spriteAtlas_.Page(page);
        spritePages_.push_back(
            Texture::CreateEmpty(pixels.width, pixels.height, Texture::Format::RGBA8, UiSampler()));
    }
    if (!spritePages_[page]) {
        picture.placement.reset();
    }
}

void UiRendererState::UploadSpritePages() {
    for (std::size_t index = 0; index < spriteAtlas_.PageCount(); ++index) {
        if (!spriteAtlas_.Dirty(index) || index >= spritePages_.size() || !spritePages_[index]) {
            continue;
        }
        const velmora::Image& page = spriteAtlas_.Page(index);
        spritePages_[index]->Update(0, 0, page.width, page.height, page.pixels);
        spriteAtlas_.ClearDirty(index);
    }
}

UiRendererState::Resolved UiRendererState::Resolve(const TextureSource& source, bool uvsInside) {
    if (source.atlasPage >= 0) {
        const auto page = static_cast<std::size_t>(source.atlasPage);
        return {page < pages_.size() ? pages_[page].get() : nullptr};
    }
    if (source.sprite == nullptr || !source.sprite->pixels || source.sprite->pixels->IsEmpty()) {
        return {};
    }
    const velmora::Image* key = source.sprite->pixels.get();
    auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        found = sprites_.emplace(key, Picture{source.sprite->pixels, std::nullopt, nullptr}).first;
        PlaceInAtlas(found->second);
    }
    Picture& picture = found->second;
    // Past its edges a picture clamps; in the atlas that would read its neighbours.
    if (picture.placement && uvsInside) {
        return {spritePages_[static_cast<std::size_t>(picture.placement->page)].get(),
                spriteAtlas_.UvTransform(*picture.placement)};
    }
    if (!picture.own) {
        picture.own = Texture::FromImage(*picture.pixels, UiSampler());
    }
    return {picture.own.get()};
}

bool UiRendererState::Draw(const std::vector<DrawItem>& items, GlyphAtlas& atlas, int width,
                           int height) {
    stats_ = {};
    if (!Prepare()) {
        return false;
    }
    std::vector<GraphicCache*> caches;
    caches.reserve(items.size());
    for (const DrawItem& item : items) {
        Graphic& graphic = *item.graphic;
        const UiMesh& mesh = graphic.Mesh();
        Color color = graphic.drawColor();
        color.a *= item.alpha;
        GraphicCache& cache = graphic.cache();
        if (!cache.valid || cache.meshVersion != graphic.meshVersion() ||
            cache.rectVersion != graphic.rectTransform().version() || cache.color != color) {
            RebuildCache(graphic, mesh, color, cache);
        }
        caches.push_back(&cache);
    }
    // Laying out the texts above may have packed new glyphs.
    UploadAtlas(atlas);
    batch_->Begin(width, height);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        std::optional<UiRect> clip;
        if (item.clip) {
            const Canvas* root = item.graphic->rectTransform().rootCanvas();
            const Vector2 topLeft = root->CanvasToScreen({item.clip->xMin(), item.clip->yMax()});
            const Vector2 bottomRight =
                root->CanvasToScreen({item.clip->xMax(), item.clip->yMin()});
            clip =
                UiRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
        }
        batch_->SetClip(clip);
        const GraphicCache& cache = *caches[i];
        for (std::size_t q = 0; q < cache.quads.size(); ++q) {
            std::array<UiVertex, 4> corners = cache.quads[q];
            const Resolved resolved = Resolve(cache.textures[q], UvsInside(corners));
            // A glyph without its page would show as a solid box.
            if (resolved.texture == nullptr && cache.textures[q].atlasPage >= 0) {
                continue;
            }
            const Vector4& to = resolved.uvTransform;
            for (UiVertex& corner : corners) {
                corner.uv = {corner.uv.x * to.x + to.z, corner.uv.y * to.y + to.w};
            }
            batch_->AddQuad(corners, resolved.texture);
        }
        ++stats_.graphics;
        stats_.quads += static_cast<int>(cache.quads.size());
    }
    // Pictures met for the first time above were packed into the atlas.
    UploadSpritePages();
    batch_->End();
    stats_.drawCalls = batch_->LastDrawCalls();
    return true;
}

}  // namespace velmora::ui::detail
