// Quad expansion, run merging and the draw of the interface batch.
#include "platform/render/UiBatch.h"

#include <epoxy/gl.h>  // GL ES 3 entry points

#include <algorithm>  // std::clamp
#include <cmath>      // std::cos, std::sin, std::lround

#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/ShaderSources.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

std::uint8_t ToByte(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// Two absent clips are equal. Coordinates are compared exactly, so a clip recomputed with a tiny
// difference starts a new run.
bool SameClip(const std::optional<UiRect>& a, const std::optional<UiRect>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

}  // namespace

std::unique_ptr<UiBatch> UiBatch::Create() {
    std::unique_ptr<UiBatch> batch(new UiBatch());
    batch->program_ =
        ShaderProgram::Compile("UiBatch", detail::UI_VERTEX_SHADER, detail::UI_FRAGMENT_SHADER);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    batch->white_ = Texture::FromPixels(1, 1, white);
    if (!batch->program_ || !batch->white_) {
        Log::Error("UiBatch | Create | the batch's shader or texture could not be made");
        return nullptr;
    }
    GLuint vertexArray = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    batch->vertexArray_ = vertexArray;
    batch->vertexBuffer_ = buffers[0];
    batch->indexBuffer_ = buffers[1];
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, source)));
    glBindVertexArray(0);
    return batch;
}

UiBatch::~UiBatch() {
    const GLuint vertexArray = vertexArray_;
    const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers);
}

// The minimum of 1 keeps the vertex shader from dividing by zero. Clearing keeps the vectors'
// capacity for the next batch, and a clip left from the previous one does not carry over.
void UiBatch::Begin(int screenWidth, int screenHeight) {
    screenWidth_ = std::max(screenWidth, 1);
    screenHeight_ = std::max(screenHeight, 1);
    clip_.reset();
    vertices_.clear();
    runs_.clear();
}

void UiBatch::SetClip(std::optional<UiRect> rect) {
    clip_ = rect;
}

void UiBatch::Add(const UiQuad& quad) {
    const Vector2 pivot{quad.position.x + quad.size.x * quad.pivot.x,
                        quad.position.y + quad.size.y * quad.pivot.y};
    const float c = std::cos(quad.rotationRadians);
    const float s = std::sin(quad.rotationRadians);
    const Vector4& uv = quad.uvRect;
    // Top left, top right, bottom right, bottom left; y grows downwards, v upwards.
    const float corners[4][4] = {{0, 0, uv.x, uv.w},
                                 {quad.size.x, 0, uv.z, uv.w},
                                 {quad.size.x, quad.size.y, uv.z, uv.y},
                                 {0, quad.size.y, uv.x, uv.y}};
    const std::uint8_t r = ToByte(quad.color.r), g = ToByte(quad.color.g), b = ToByte(quad.color.b),
                       a = ToByte(quad.color.a);
    const Source source = SourceOf(quad.texture);
    for (const auto& corner : corners) {
        const float dx = quad.position.x + corner[0] - pivot.x;
        const float dy = quad.position.y + corner[1] - pivot.y;
        // Counter-clockwise as seen on a screen whose y points down.
        vertices_.push_back({pivot.x + dx * c + dy * s,
                             pivot.y - dx * s + dy * c,
                             corner[2],
                             corner[3],
                             r,
                             g,
                             b,
                             a,
                             source,
                             {}});
    }
    AppendRun(quad.texture);
}

void UiBatch::AddQuad(const std::array<UiVertex, 4>& corners, const Texture* texture) {
    const Source source = SourceOf(texture);
    for (const UiVertex& corner : corners) {
        vertices_.push_back({corner.position.x,
                             corner.position.y,
                             corner.uv.x,
                             corner.uv.y,
                             ToByte(corner.color.r),
                             ToByte(corner.color.g),
                             ToByte(corner.color.b),
                             ToByte(corner.color.a),
                             source,
                             {}});
    }
    AppendRun(texture);
}

UiBatch::Source UiBatch::SourceOf(const Texture* texture) {
    if (texture == nullptr) {
        return PLAIN;
    }
    return texture->GetFormat() == Texture::Format::R8 ? COVERAGE : PICTURE;
}

void UiBatch::AppendRun(const Texture* texture) {
    const int index = static_cast<int>(vertices_.size() / 4) - 1;
    const Source source = SourceOf(texture);
    const Texture* picture = source == PICTURE ? texture : nullptr;
    const Texture* coverage = source == COVERAGE ? texture : nullptr;
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // A slot the run has not used yet takes the quad's texture.
        const bool pictureFits =
            picture == nullptr || last.picture == nullptr || last.picture == picture;
        const bool coverageFits =
            coverage == nullptr || last.coverage == nullptr || last.coverage == coverage;
        if (pictureFits && coverageFits && SameClip(last.clip, clip_)) {
            last.picture = picture != nullptr ? picture : last.picture;
            last.coverage = coverage != nullptr ? coverage : last.coverage;
            ++last.quadCount;
            return;
        }
    }
    runs_.push_back({picture, coverage, clip_, index, 1});
}

void UiBatch::End() {
    lastDrawCalls_ = 0;
    if (vertices_.empty()) {
        return;
    }
    const int quads = static_cast<int>(vertices_.size() / 4);
    glBindVertexArray(vertexArray_);
    if (quads > indexCapacityQuads_) {
        indexCapacityQuads_ = std::max(quads, indexCapacityQuads_ * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<std::size_t>(indexCapacityQuads_) * 6);
        for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(indexCapacityQuads_); ++q) {
            // Screen-space corners run clockwise in GL's y-up space; culling is off anyway.
            indices.insert(indices.end(),
                           {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);

    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_->Handle());
    glUniform2f(program_->Location("u_ScreenSize"), static_cast<float>(screenWidth_),
                static_cast<float>(screenHeight_));
    glUniform1i(program_->Location("u_Picture"), 0);
    glUniform1i(program_->Location("u_Coverage"), 1);
    for (const Run& run : runs_) {
        if (run.clip) {
            const UiRect& clip = *run.clip;
            const auto x = static_cast<GLint>(std::lround(clip.x));
            const auto w = static_cast<GLsizei>(std::lround(std::max(clip.width, 0.0f)));
            const auto h = static_cast<GLsizei>(std::lround(std::max(clip.height, 0.0f)));
            const auto y =
                static_cast<GLint>(std::lround(static_cast<float>(screenHeight_) - clip.y)) - h;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // An unused slot still needs a complete texture bound.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D,
                      (run.coverage != nullptr ? run.coverage : white_.get())->Handle());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D,
                      (run.picture != nullptr ? run.picture : white_.get())->Handle());
        glDrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(run.firstQuad) * 6 *
                                                     sizeof(std::uint32_t)));
        ++lastDrawCalls_;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    vertices_.clear();
    runs_.clear();
}

}  // namespace velmora
