// Linked GLSL ES 3.00 programs with RAII, built from embedded sources plus a set of keywords
// (one #define each), and the library that caches one program per shader and keyword set.
#pragma once

#include <map>
#include <memory>  // std::unique_ptr
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class ShaderProgram {
public:
    struct Uniform {
        std::string name;
        unsigned int type = 0;
        int location = -1;
        // A sampler's "<name>_ST" tiling and offset vector, -1 when the program has none.
        int scaleOffsetLocation = -1;
    };

    // Sources hold no #version line: it and the keyword defines are put in front. A compile or
    // link failure is logged with the shader's name and the driver's message, and yields null.
    static std::unique_ptr<ShaderProgram> Compile(const std::string& name,
                                                  std::string_view vertexSource,
                                                  std::string_view fragmentSource,
                                                  const std::vector<std::string>& keywords = {});

    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned int Handle() const { return handle_; }
    const std::string& Name() const { return name_; }
    // -1 when the program has no such active uniform (arrays by their bare name).
    int Location(std::string_view uniform) const;
    // Active sampler uniforms, in declaration order as the driver reports them.
    const std::vector<Uniform>& Samplers() const { return samplers_; }

private:
    ShaderProgram() = default;

    unsigned int handle_ = 0;
    std::string name_;
    std::map<std::string, int, std::less<>> locations_;
    std::vector<Uniform> samplers_;
};

class ShaderLibrary {
public:
    void Register(const std::string& name, std::string vertexSource, std::string fragmentSource);
    // The program of `name` with these keywords (order and repeats do not matter), compiled on
    // first use. Null when unknown or when it failed; a failure is remembered and logged once.
    const ShaderProgram* Get(const std::string& name, std::vector<std::string> keywords);
    std::size_t VariantCount() const { return variants_.size(); }

private:
    struct Sources {
        std::string vertex;
        std::string fragment;
    };
    std::map<std::string, Sources, std::less<>> sources_;
    std::map<std::string, std::unique_ptr<ShaderProgram>, std::less<>> variants_;
};

}  // namespace velmora
