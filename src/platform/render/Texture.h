// GPU textures with RAII: RGBA8 colour, R8 alpha-only (glyph atlases) and depth (shadow maps),
// created from memory, from an Image or from a PNG file, with their sampler settings.
#pragma once

#include <cstdint>  // std::uint8_t
#include <memory>   // std::shared_ptr
#include <span>
#include <string>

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

    // Pixel rows run top to bottom, as in an Image. A wrong size or a GL failure is logged and
    // yields null.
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
    unsigned int Handle() const { return handle_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Format GetFormat() const { return format_; }

private:
    struct Token {};

public:
    Texture(Token, unsigned int handle, int width, int height, Format format);

private:
    static std::shared_ptr<Texture> Create(int width, int height, Format format,
                                           const std::uint8_t* data,
                                           const SamplerSettings& sampler);

    unsigned int handle_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::RGBA8;
    SamplerSettings sampler_;
    bool hasMipmaps_ = false;
};

}  // namespace velmora
