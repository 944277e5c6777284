// Texture uploads and sampler state. Rows are flipped on upload so that v = 0 is the bottom of
// the picture, as GL samples it, whatever order the caller's pixels come in.
#include "platform/render/Texture.h"

#include <epoxy/gl.h>  // glTexImage2D and friends

#include <algorithm>  // std::copy_n
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/detail/GlErrors.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

GLint ToGl(SamplerSettings::Wrap wrap) {
    switch (wrap) {
        case SamplerSettings::Wrap::Repeat:
            return GL_REPEAT;
        case SamplerSettings::Wrap::Clamp:
            return GL_CLAMP_TO_EDGE;
        case SamplerSettings::Wrap::Mirror:
            return GL_MIRRORED_REPEAT;
    }
    return GL_REPEAT;
}

int BytesPerPixel(Texture::Format format) {
    return format == Texture::Format::RGBA8 ? 4 : 1;
}

std::vector<std::uint8_t> FlipRows(const std::uint8_t* data, int width, int height, int bpp) {
    const std::size_t row = static_cast<std::size_t>(width) * bpp;
    std::vector<std::uint8_t> flipped(row * height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(data + row * (height - 1 - y), row, flipped.data() + row * y);
    }
    return flipped;
}

}  // namespace

Texture::Texture(Token, unsigned int handle, int width, int height, Format format)
    : handle_(handle), width_(width), height_(height), format_(format) {}

Texture::~Texture() {
    const GLuint handle = handle_;
    glDeleteTextures(1, &handle);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Format format,
                                         const std::uint8_t* data, const SamplerSettings& sampler) {
    if (width <= 0 || height <= 0) {
        Log::Error("Texture | Create | invalid size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    detail::DrainGlErrors();
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> flipped;
    if (data != nullptr) {
        flipped = FlipRows(data, width, height, BytesPerPixel(format));
    }
    const void* pixels = data != nullptr ? flipped.data() : nullptr;
    switch (format) {
        case Format::RGBA8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        case Format::R8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        case Format::Depth:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            break;
    }
    const GLenum error = glGetError();
    auto texture = std::make_shared<Texture>(Token{}, handle, width, height, format);
    if (error != GL_NO_ERROR) {
        Log::Error("Texture | Create | glTexImage2D failed with GL error " + std::to_string(error));
        return nullptr;
    }
    // Mipmaps only for contents that are sampled minified; targets and depth maps change often.
    if (data != nullptr && sampler.filter == SamplerSettings::Filter::Trilinear) {
        glGenerateMipmap(GL_TEXTURE_2D);
        texture->hasMipmaps_ = true;
    }
    texture->SetSampler(sampler);
    return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height,
                                             std::span<const std::uint8_t> rgba,
                                             const SamplerSettings& sampler) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture | FromPixels | " + std::to_string(rgba.size()) +
                   " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " RGBA image");
        return nullptr;
    }
    return Create(width, height, Format::RGBA8, rgba.data(), sampler);
}

std::shared_ptr<Texture> Texture::FromAlpha(int width, int height,
                                            std::span<const std::uint8_t> alpha,
                                            const SamplerSettings& sampler) {
    if (width <= 0 || height <= 0 || alpha.size() != static_cast<std::size_t>(width) * height) {
        Log::Error("Texture | FromAlpha | " + std::to_string(alpha.size()) +
                   " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " alpha image");
        return nullptr;
    }
    return Create(width, height, Format::R8, alpha.data(), sampler);
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, const SamplerSettings& sampler) {
    return FromPixels(image.width, image.height, image.pixels, sampler);
}

std::shared_ptr<Texture> Texture::FromPng(const std::string& path, const SamplerSettings& sampler) {
    const std::optional<Image> image = ReadPng(path);
    return image ? FromImage(*image, sampler) : nullptr;
}

std::shared_ptr<Texture> Texture::CreateEmpty(int width, int height, Format format,
                                              const SamplerSettings& sampler) {
    return Create(width, height, format, nullptr, sampler);
}

bool Texture::Update(int x, int y, int width, int height, std::span<const std::uint8_t> pixels) {
    const bool inside =
        x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= width_ && y + height <= height_;
    if (!inside || format_ == Format::Depth ||
        pixels.size() != static_cast<std::size_t>(width) * height * BytesPerPixel(format_)) {
        Log::Error("Texture | Update | cannot write " + std::to_string(pixels.size()) +
                   " bytes at " + std::to_string(x) + "," + std::to_string(y) + " size " +
                   std::to_string(width) + "x" + std::to_string(height) + " into a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    const std::vector<std::uint8_t> flipped =
        FlipRows(pixels.data(), width, height, BytesPerPixel(format_));
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage rows are flipped, so the picture's top rows live at the top of GL's range.
    const GLenum layout = format_ == Format::RGBA8 ? GL_RGBA : GL_RED;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, height_ - y - height, width, height, layout,
                    GL_UNSIGNED_BYTE, flipped.data());
    if (hasMipmaps_) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return true;
}

void Texture::SetSampler(const SamplerSettings& sampler) {
    sampler_ = sampler;
    glBindTexture(GL_TEXTURE_2D, handle_);
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    if (sampler.filter == SamplerSettings::Filter::Nearest) {
        minFilter = GL_NEAREST;
        magFilter = GL_NEAREST;
    } else if (sampler.filter == SamplerSettings::Filter::Trilinear && hasMipmaps_) {
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ToGl(sampler.wrapU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ToGl(sampler.wrapV));
}

}  // namespace velmora
