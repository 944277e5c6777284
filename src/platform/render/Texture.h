// GPU textures with RAII: RGBA8 colour, R8 alpha-only (glyph atlases) and depth (shadow maps),
// created from memory, from an Image or from a PNG file, with their sampler settings.
//
// A texture keeps its pixels and reaches the GPU when it is first bound (Handle), so it can be
// made while no GL context is current. After a context loss it is made again from those pixels
// on its next bind (storage without contents comes back empty, to be drawn again), so a holder
// never binds a name of a context that is gone.
#pragma once

#include <cstdint>  // std::uint8_t, std::uint64_t
#include <memory>   // std::shared_ptr
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct Image;

struct SamplerSettings {
    enum class Filter { Nearest, Linear, Trilinear };
    enum class Wrap { Repeat, Clamp, Mirror };

    Filter filter = Filter::Trilinear;
    // Repeat tiles the texture when a material's tiling goes past 1.
    Wrap wrapU = Wrap::Repeat;
    Wrap wrapV = Wrap::Repeat;
};

class Texture {
public:
    enum class Format { RGBA8, R8, Depth };

    // Pixel rows run top to bottom, as in an Image. A wrong size is logged and yields null.
    static std::shared_ptr<Texture> FromPixels(int width, int height,
                                               std::span<const std::uint8_t> rgba,
                                               const SamplerSettings& sampler = {});
    static std::shared_ptr<Texture> FromAlpha(int width, int height,
                                              std::span<const std::uint8_t> alpha,
                                              const SamplerSettings& sampler = {});
    static std::shared_ptr<Texture> FromImage(const Image& image,
                                              const SamplerSettings& sampler = {});
    static std::shared_ptr<Texture> FromPng(const std::string& path,
                                            const SamplerSettings& sampler = {});
    // Storage without contents, for render targets and shadow maps.
    static std::shared_ptr<Texture> CreateEmpty(int width, int height, Format format,
                                                const SamplerSettings& sampler = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the pixels of the rectangle (x, y, width, height), counted from the top left like
    // the rows given, which run top to bottom and hold this texture's format (RGBA8 or R8).
    // Mipmaps, if any, are regenerated. A rectangle outside the texture or a wrong byte count is
    // logged and changes nothing.
    bool Update(int x, int y, int width, int height, std::span<const std::uint8_t> pixels);

    void SetSampler(const SamplerSettings& sampler);
    const SamplerSettings& Sampler() const { return sampler_; }
    // The GL name in the current context, uploaded first if this context has none yet; 0 when
    // the upload failed (logged once per context). Needs a current GL context; the texture
    // binding of the active unit is left as it was.
    unsigned int Handle() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    Format GetFormat() const { return format_; }

private:
    struct Token {};

public:
    Texture(Token, int width, int height, Format format, std::vector<std::uint8_t> rows,
            const SamplerSettings& sampler);

private:
    static std::shared_ptr<Texture> Create(int width, int height, Format format,
                                           const std::uint8_t* data,
                                           const SamplerSettings& sampler);
    // Whether the name belongs to the current context.
    bool Live() const;
    void Upload() const;
    void ApplySampler() const;

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::RGBA8;
    SamplerSettings sampler_;
    // The pixels in GL's row order (bottom row first); empty for storage without contents.
    std::vector<std::uint8_t> rows_;
    // The GPU side, made on demand in the context of `generation_`.
    mutable unsigned int handle_ = 0;
    mutable std::uint64_t generation_ = 0;
    mutable bool uploaded_ = false;
    mutable bool hasMipmaps_ = false;
};

}  // namespace velmora
