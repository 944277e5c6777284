// Deferred upload of a finish's pattern picture.
#include "garage/PatternTexture.h"

#include "platform/render/ScreenSurface.h"  // a presented frame has a current GL context
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

PatternTexture::PatternTexture(velmora::Image picture) : picture_(std::move(picture)) {}

std::shared_ptr<const velmora::Texture> PatternTexture::Texture() const {
    if (texture_ || uploadFailed_ || !velmora::ScreenSurface::Current().presented()) {
        return texture_;
    }
    texture_ = velmora::Texture::FromImage(picture_);
    if (!texture_) {
        uploadFailed_ = true;
        velmora::Log::Error("PatternTexture | Texture | the pattern could not be uploaded");
    }
    return texture_;
}
