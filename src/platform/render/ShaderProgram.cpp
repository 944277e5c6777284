// Shader compilation, uniform introspection and the keyword-variant cache.
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>  // glCreateShader, glGetActiveUniform, ...

#include <algorithm>  // std::sort, std::unique, std::all_of

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Turns a shader name and a keyword list into a linked GL program and keeps the outcome, so that
// the work is done once per set. ShaderLibrary::Get puts the keywords in a fixed order, looks in
// variants_ and on a miss hands the registered sources to ShaderProgram::Compile. That builds both
// stages behind one shared prelude, links them and stores the active uniforms, so that Location
// needs no GL call. Failure travels back as 0 from a stage and as null from a program.
bool IsKeyword(const std::string& keyword) {
    return !keyword.empty() && std::all_of(keyword.begin(), keyword.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// Serves as log label and as the key of variants_, so keyword order counts: "Lit" with FOG and
// SHADOWS gives "Lit FOG SHADOWS", and the reverse order would be another key.
std::string Describe(const std::string& name, const std::vector<std::string>& keywords) {
    std::string text = name;
    for (const std::string& keyword : keywords) {
        text += " " + keyword;
    }
    return text;
}

GLuint CompileStage(GLenum stage, const std::string& source, const std::string& label) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string message(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, message.data());
    // Cuts the closing NUL and newlines. The explicit length 2 keeps the NUL in the set, where a
    // plain literal would end before it. If nothing else is in the log, npos + 1 wraps to 0 and
    // the message becomes empty.
    message.resize(message.find_last_not_of(std::string("\n\0", 2)) + 1);
    Log::Error("ShaderProgram | Compile | " + label +
               (stage == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + message);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Compile(const std::string& name,
                                                      std::string_view vertexSource,
                                                      std::string_view fragmentSource,
                                                      const std::vector<std::string>& keywords) {
    const std::string label = Describe(name, keywords);
    std::string prelude = "#version 300 es\n";
    for (const std::string& keyword : keywords) {
        if (!IsKeyword(keyword)) {
            Log::Warning("ShaderProgram | Compile | " + name + ": ignored keyword \"" + keyword +
                         "\"");
            continue;
        }
        prelude += "#define " + keyword + " 1\n";
    }
    prelude += "precision highp float;\nprecision highp int;\n";
    const GLuint vertex =
        CompileStage(GL_VERTEX_SHADER, prelude + std::string(vertexSource), label);
    const GLuint fragment =
        CompileStage(GL_FRAGMENT_SHADER, prelude + std::string(fragmentSource), label);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return nullptr;
    }
    const GLuint handle = glCreateProgram();
    glAttachShader(handle, vertex);
    glAttachShader(handle, fragment);
    glLinkProgram(handle);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(handle, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(handle, GL_INFO_LOG_LENGTH, &length);
        std::string message(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(handle, length, nullptr, message.data());
        Log::Error("ShaderProgram | Link | " + label + ": " + message.c_str());
        glDeleteProgram(handle);
        return nullptr;
    }

    std::unique_ptr<ShaderProgram> program(new ShaderProgram());
    program->handle_ = handle;
    program->name_ = name;
    GLint count = 0;
    glGetProgramiv(handle, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(handle, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type,
                           buffer);
        std::string uniform(buffer, static_cast<std::size_t>(length));
        // Arrays report "name[0]"; callers ask by the bare name.
        if (const auto bracket = uniform.find('['); bracket != std::string::npos) {
            uniform.resize(bracket);
        }
        const GLint location = glGetUniformLocation(handle, uniform.c_str());
        program->locations_[uniform] = location;
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW) {
            program->samplers_.push_back({uniform, type, location});
        }
    }
    for (Uniform& sampler : program->samplers_) {
        sampler.scaleOffsetLocation = program->Location(sampler.name + "_ST");
    }
    return program;
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(handle_);
}

int ShaderProgram::Location(std::string_view uniform) const {
    const auto it = locations_.find(uniform);
    return it == locations_.end() ? -1 : it->second;
}

void ShaderLibrary::Register(const std::string& name, std::string vertexSource,
                             std::string fragmentSource) {
    // Variants already in the cache are not rebuilt, nor is a remembered null, so sources must be
    // registered before the first Get that needs them.
    sources_[name] = {std::move(vertexSource), std::move(fragmentSource)};
}

const ShaderProgram* ShaderLibrary::Get(const std::string& name,
                                        std::vector<std::string> keywords) {
    // Sorting makes equal keywords neighbours, which std::unique needs: {B, A, B} becomes {A, B}
    // and shares its program.
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
    const std::string key = Describe(name, keywords);
    if (const auto found = variants_.find(key); found != variants_.end()) {
        return found->second.get();
    }
    const auto sources = sources_.find(name);
    if (sources == sources_.end()) {
        Log::Error("ShaderLibrary | Get | unknown shader \"" + name + "\"");
        variants_[key] = nullptr;
        return nullptr;
    }
    auto program =
        ShaderProgram::Compile(name, sources->second.vertex, sources->second.fragment, keywords);
    // The pointer is taken before the move empties program. The library stays the owner, and
    // callers must not delete it.
    const ShaderProgram* result = program.get();
    variants_[key] = std::move(program);
    return result;
}

}  // namespace velmora
