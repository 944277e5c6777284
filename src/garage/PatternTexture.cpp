// A finish's pattern picture and its texture.
#include "garage/PatternTexture.h"

#include <utility>  // std::move

#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

PatternTexture::PatternTexture(velmora::Image picture)
    : picture_(std::move(picture)), texture_(velmora::Texture::FromImage(picture_)) {
    if (!texture_) {
        velmora::Log::Error("PatternTexture | Create | the pattern picture makes no texture");
    }
}
