// Texture uploads and sampler state. Rows are flipped when the pixels are taken so that v = 0 is
// the bottom of the picture, as GL samples it, whatever order the caller's pixels come in. The
// flipped copy stays with the texture: it is what a new context gets uploaded.
#include "platform/render/Texture.h"

#include <epoxy/gl.h>  // glTexImage2D and friends

#include <algorithm>  // std::copy_n
#include <utility>    // std::move
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/ScreenSurface.h"
#include "platform/render/detail/GlErrors.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Creates 2D textures, fills them and sets how they are sampled. The From functions check that the
// byte count fits the size and then, like CreateEmpty, end in Create, which allocates the storage,
// uploads the flipped rows and finishes with SetSampler. Update later rewrites a rectangle of the
// same storage, using the same flip. Create, Update and SetSampler leave their texture bound to
// GL_TEXTURE_2D on the active unit, so code that relies on an earlier binding must bind again.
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

// Copies whole rows in reverse order and leaves the pixels within a row alone. With height 3,
// output row 0 comes from input row 2, row 1 from row 1 and row 2 from row 0. The input must hold
// width * height * bpp bytes, tightly packed.
std::vector<std::uint8_t> FlipRows(const std::uint8_t* data, int width, int height, int bpp) {
    const std::size_t row = static_cast<std::size_t>(width) * bpp;
    std::vector<std::uint8_t> flipped(row * height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(data + row * (height - 1 - y), row, flipped.data() + row * y);
    }
    return flipped;
}

// Uploads happen in the middle of a caller's binds (a texture unit already chosen), so the
// binding of the active unit is put back when a texture is done with it.
class BindingKept {
public:
    BindingKept() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_); }
    ~BindingKept() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
    BindingKept(const BindingKept&) = delete;
    BindingKept& operator=(const BindingKept&) = delete;

private:
    GLint previous_ = 0;
};

}  // namespace

Texture::Texture(Token, int width, int height, Format format, std::vector<std::uint8_t> rows,
                 const SamplerSettings& sampler)
    : width_(width), height_(height), format_(format), sampler_(sampler), rows_(std::move(rows)) {}

Texture::~Texture() {
    // A name of a context that is gone went with it; deleting it here could free another texture.
    if (Live() && handle_ != 0) {
        const GLuint handle = handle_;
        glDeleteTextures(1, &handle);
    }
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Format format,
                                         const std::uint8_t* data, const SamplerSettings& sampler) {
    if (width <= 0 || height <= 0) {
        Log::Error("Texture | Create | invalid size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    std::vector<std::uint8_t> rows;
    if (data != nullptr && format != Format::Depth) {
        rows = FlipRows(data, width, height, BytesPerPixel(format));
    }
    return std::make_shared<Texture>(Token{}, width, height, format, std::move(rows), sampler);
}

bool Texture::Live() const {
    return uploaded_ && generation_ == ScreenSurface::ContextGeneration();
}

unsigned int Texture::Handle() const {
    if (!Live()) {
        Upload();
    }
    return handle_;
}

void Texture::Upload() const {
    // Whatever name was held belonged to an older context.
    handle_ = 0;
    hasMipmaps_ = false;
    uploaded_ = true;
    generation_ = ScreenSurface::ContextGeneration();
    const BindingKept binding;
    detail::DrainGlErrors();
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const void* pixels = rows_.empty() ? nullptr : rows_.data();
    switch (format_) {
        case Format::RGBA8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        case Format::R8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels);
            break;
        case Format::Depth:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width_, height_, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            break;
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        glDeleteTextures(1, &handle);
        Log::Error("Texture | Upload | glTexImage2D of a " + std::to_string(width_) + "x" +
                   std::to_string(height_) + " texture failed with GL error " +
                   std::to_string(error));
        return;
    }
    handle_ = handle;
    // Mipmaps only for contents that are sampled minified; targets and depth maps change often.
    if (pixels != nullptr && sampler_.filter == SamplerSettings::Filter::Trilinear) {
        glGenerateMipmap(GL_TEXTURE_2D);
        hasMipmaps_ = true;
    }
    ApplySampler();
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height,
                                             std::span<const std::uint8_t> rgba,
                                             const SamplerSettings& sampler) {
    // The cast comes first so that the product is computed in size_t rather than int. A 2x2 image
    // needs exactly 16 bytes; a longer span is refused as well as a shorter one.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture | FromPixels | " + std::to_string(rgba.size()) +
                   " bytes do not make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " RGBA image");
        return nullptr;
    }
    return Create(width, height, Format::RGBA8, rgba.data(), sampler);
}

// One byte per pixel, stored in the red channel, so a shader reads the value from .r.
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

// An empty result from ReadPng becomes a null texture.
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
    const int bpp = BytesPerPixel(format_);
    if (!inside || format_ == Format::Depth ||
        pixels.size() != static_cast<std::size_t>(width) * height * bpp) {
        Log::Error("Texture | Update | cannot write " + std::to_string(pixels.size()) +
                   " bytes at " + std::to_string(x) + "," + std::to_string(y) + " size " +
                   std::to_string(width) + "x" + std::to_string(height) + " into a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    if (rows_.empty()) {
        rows_.resize(static_cast<std::size_t>(width_) * height_ * bpp);
    }
    const std::vector<std::uint8_t> flipped = FlipRows(pixels.data(), width, height, bpp);
    // Kept rows are flipped, so the picture's top rows live at the top of GL's range.
    const int firstRow = height_ - y - height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
    for (int row = 0; row < height; ++row) {
        std::copy_n(flipped.data() + rowBytes * row, rowBytes,
                    rows_.data() + (static_cast<std::size_t>(firstRow + row) * width_ + x) * bpp);
    }
    // Without a live name the next bind uploads the kept rows, this change included.
    if (!Live() || handle_ == 0) {
        return true;
    }
    const BindingKept binding;
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum layout = format_ == Format::RGBA8 ? GL_RGBA : GL_RED;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, firstRow, width, height, layout, GL_UNSIGNED_BYTE,
                    flipped.data());
    if (hasMipmaps_) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return true;
}

void Texture::SetSampler(const SamplerSettings& sampler) {
    sampler_ = sampler;
    if (Live() && handle_ != 0) {
        const BindingKept binding;
        glBindTexture(GL_TEXTURE_2D, handle_);
        ApplySampler();
    }
}

// Sets the sampler state of the texture bound to the active unit, which is this one.
void Texture::ApplySampler() const {
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    if (sampler_.filter == SamplerSettings::Filter::Nearest) {
        minFilter = GL_NEAREST;
        magFilter = GL_NEAREST;
    } else if (sampler_.filter == SamplerSettings::Filter::Trilinear && hasMipmaps_) {
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ToGl(sampler_.wrapU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ToGl(sampler_.wrapV));
}

}  // namespace velmora
