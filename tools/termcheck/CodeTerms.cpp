// A small C++ lexer (identifiers, literals, punctuation) and the patterns the game's code uses to
// name its terms.
#include "CodeTerms.h"

#include <array>
#include <cctype>
#include <functional>  // std::less
#include <map>

namespace velmora::tools {

namespace {

struct Token {
    enum class Kind { Identifier, Literal, Punctuation };
    Kind kind;
    std::string text;
    int line;
};

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

int HexValue(char c) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The body of a "..." literal from `at` (just past the opening quote) with its escapes read;
// `at` ends just past the closing quote.
std::string ReadLiteral(std::string_view source, std::size_t& at, int& line) {
    std::string text;
    while (at < source.size() && source[at] != '"') {
        char c = source[at++];
        if (c == '\n') {
            ++line;
        }
        if (c != '\\' || at >= source.size()) {
            text += c;
            continue;
        }
        c = source[at++];
        if (c == 'x') {
            int value = 0;
            while (at < source.size() && HexValue(source[at]) >= 0) {
                value = value * 16 + HexValue(source[at++]);
            }
            text += static_cast<char>(value);
        } else {
            text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
    }
    ++at;
    return text;
}

std::vector<Token> Lex(std::string_view source) {
    std::vector<Token> tokens;
    int line = 1;
    std::size_t at = 0;
    while (at < source.size()) {
        const char c = source[at];
        if (c == '\n') {
            ++line;
            ++at;
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++at;
        } else if (source.substr(at, 2) == "//") {
            at = source.find('\n', at);
        } else if (source.substr(at, 2) == "/*") {
            const std::size_t end = source.find("*/", at + 2);
            for (std::size_t i = at; i < end && i < source.size(); ++i) {
                line += source[i] == '\n' ? 1 : 0;
            }
            at = end == std::string_view::npos ? source.size() : end + 2;
        } else if (c == 'R' && source.substr(at, 2) == "R\"") {
            // A raw literal is a description or a document, never a term.
            const std::size_t open = source.find('(', at);
            const std::string delimiter =
                ")" + std::string(source.substr(at + 2, open - at - 2)) + "\"";
            const std::size_t end = source.find(delimiter, open);
            for (std::size_t i = at; i < end && i < source.size(); ++i) {
                line += source[i] == '\n' ? 1 : 0;
            }
            at = end == std::string_view::npos ? source.size() : end + delimiter.size();
            tokens.push_back({Token::Kind::Punctuation, "raw", line});
        } else if (c == '"') {
            const int startLine = line;
            ++at;
            std::string text = ReadLiteral(source, at, line);
            if (!tokens.empty() && tokens.back().kind == Token::Kind::Literal) {
                tokens.back().text += text;
            } else {
                tokens.push_back({Token::Kind::Literal, std::move(text), startLine});
            }
        } else if (c == '\'') {
            // A character literal: skipped whole, so '"' opens nothing.
            at = source.find('\'', at + (source.substr(at, 2) == "'\\" ? 3 : 2));
            at = at == std::string_view::npos ? source.size() : at + 1;
        } else if (IsIdentifierChar(c)) {
            const std::size_t start = at;
            while (at < source.size() && IsIdentifierChar(source[at])) {
                ++at;
            }
            tokens.push_back(
                {Token::Kind::Identifier, std::string(source.substr(start, at - start)), line});
        } else {
            const bool scope = source.substr(at, 2) == "::";
            tokens.push_back({Token::Kind::Punctuation, scope ? "::" : std::string(1, c), line});
            at += scope ? 2 : 1;
        }
    }
    return tokens;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsTranslationCall(std::string_view name) {
    // The service's call, the views' helpers and the wrappers around them that take a term.
    constexpr std::array<std::string_view, 6> CALLS{"Translate", "Upper", "GetTranslation",
                                                    "showAlert", "Line",  "Label"};
    for (std::string_view call : CALLS) {
        if (name == call) {
            return true;
        }
    }
    return false;
}

bool IsTermTable(std::string_view name) {
    // The daily calendar's English defaults, replaced by its WEEK_TERMS' translations before
    // anything shows them.
    if (name == "weekTitles") {
        return false;
    }
    constexpr std::array<std::string_view, 8> ENDS{"_TERM",  "_TERMS", "_TITLES", "_WARNINGS",
                                                   "_ALERT", "Titles", "Terms",   "GAME_MODES"};
    for (std::string_view end : ENDS) {
        if (EndsWith(name, end)) {
            return true;
        }
    }
    return false;
}

bool IsTermField(std::string_view name) {
    return name == "term" || name == "tagLine" || EndsWith(name, "Term");
}

bool Is(const std::vector<Token>& tokens, std::size_t at, std::string_view text) {
    return at < tokens.size() && tokens[at].kind == Token::Kind::Punctuation &&
           tokens[at].text == text;
}

// The index just past the bracket that closes the one at `open`.
std::size_t Closing(const std::vector<Token>& tokens, std::size_t open, std::string_view opening,
                    std::string_view closing) {
    int depth = 0;
    for (std::size_t at = open; at < tokens.size(); ++at) {
        depth += Is(tokens, at, opening) ? 1 : Is(tokens, at, closing) ? -1 : 0;
        if (depth == 0) {
            return at + 1;
        }
    }
    return tokens.size();
}

// The structs of the file that hold a term field, with its place among their fields.
std::map<std::string, std::size_t, std::less<>> TermFieldPlaces(const std::vector<Token>& tokens) {
    std::map<std::string, std::size_t, std::less<>> places;
    for (std::size_t at = 0; at + 2 < tokens.size(); ++at) {
        if (tokens[at].text != "struct" || tokens[at + 1].kind != Token::Kind::Identifier ||
            !Is(tokens, at + 2, "{")) {
            continue;
        }
        const std::size_t end = Closing(tokens, at + 2, "{", "}");
        std::size_t field = 0;
        std::string last;
        bool function = false;
        int depth = 0;
        for (std::size_t inner = at + 3; inner + 1 < end; ++inner) {
            const Token& token = tokens[inner];
            depth += Is(tokens, inner, "{") || Is(tokens, inner, "(")   ? 1
                     : Is(tokens, inner, "}") || Is(tokens, inner, ")") ? -1
                                                                        : 0;
            function = function || Is(tokens, inner, "(");
            if (depth == 0 && token.kind == Token::Kind::Identifier) {
                last = token.text;
            }
            // A member function's body ends its declaration.
            if (depth == 0 && function && Is(tokens, inner, "}")) {
                last.clear();
                function = false;
                continue;
            }
            const bool ends = depth == 0 && (Is(tokens, inner, ";") || Is(tokens, inner, "=") ||
                                             Is(tokens, inner, "{"));
            if (!ends) {
                continue;
            }
            if (!function && !last.empty()) {
                if (IsTermField(last)) {
                    places[tokens[at + 1].text] = field;
                }
                ++field;
            }
            // Skip to the statement's end.
            while (inner + 1 < end && !Is(tokens, inner, ";")) {
                ++inner;
            }
            last.clear();
            function = false;
        }
    }
    return places;
}

}  // namespace

std::vector<CodeTerm> FindCodeTerms(std::string_view source) {
    const std::vector<Token> tokens = Lex(source);
    const auto places = TermFieldPlaces(tokens);
    std::vector<CodeTerm> terms;
    // An empty literal is no text ("" for a mode without a warning); the car list's fallback
    // category reads "Vehicle" in every language, on purpose.
    const auto take = [&](std::size_t at) {
        if (!tokens[at].text.empty() && tokens[at].text != "Vehicle") {
            terms.push_back({tokens[at].text, tokens[at].line});
        }
    };
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        if (tokens[at].kind != Token::Kind::Identifier) {
            continue;
        }
        const std::string& name = tokens[at].text;
        if (const auto place = places.find(name); place != places.end() && at + 2 < tokens.size() &&
                                                  tokens[at + 1].kind == Token::Kind::Identifier) {
            // A table of those structs: the literal at the term's place in each record.
            std::size_t open = at + 2;
            if (Is(tokens, open, "[")) {
                open = Closing(tokens, open, "[", "]");
            }
            open += Is(tokens, open, "=") ? 1 : 0;
            if (!Is(tokens, open, "{")) {
                continue;
            }
            const std::size_t end = Closing(tokens, open, "{", "}");
            for (std::size_t record = open + 1; record < end; ++record) {
                if (!Is(tokens, record, "{")) {
                    continue;
                }
                const std::size_t recordEnd = Closing(tokens, record, "{", "}");
                std::size_t field = 0;
                std::size_t start = record + 1;
                for (std::size_t inner = record + 1; inner < recordEnd; ++inner) {
                    const bool last = inner + 1 == recordEnd;
                    if (Is(tokens, inner, "{")) {
                        inner = Closing(tokens, inner, "{", "}") - 1;
                        continue;
                    }
                    if (!Is(tokens, inner, ",") && !last) {
                        continue;
                    }
                    if (field == place->second && inner == start + 1 &&
                        tokens[start].kind == Token::Kind::Literal) {
                        take(start);
                    }
                    ++field;
                    start = inner + 1;
                }
                record = recordEnd - 1;
            }
        } else if (IsTranslationCall(name) && Is(tokens, at + 1, "(")) {
            const std::size_t end = Closing(tokens, at + 1, "(", ")");
            // Literals standing as the argument or as a branch of a choice, not operands of a
            // comparison or of a call inside.
            for (std::size_t inner = at + 2; inner + 1 < end; ++inner) {
                if (tokens[inner].kind == Token::Kind::Literal &&
                    (Is(tokens, inner - 1, "(") || Is(tokens, inner - 1, "?") ||
                     Is(tokens, inner - 1, ":")) &&
                    (Is(tokens, inner + 1, ")") || Is(tokens, inner + 1, ":") ||
                     Is(tokens, inner + 1, ","))) {
                    take(inner);
                }
            }
        } else if (IsTermTable(name)) {
            std::size_t next = at + 1;
            if (Is(tokens, next, "[")) {
                next = Closing(tokens, next, "[", "]");
            }
            if (Is(tokens, next, "=")) {
                ++next;
            }
            if (Is(tokens, next, "{")) {
                const std::size_t end = Closing(tokens, next, "{", "}");
                for (std::size_t inner = next; inner < end; ++inner) {
                    if (tokens[inner].kind == Token::Kind::Literal) {
                        take(inner);
                    }
                }
            } else if (next < tokens.size() && tokens[next].kind == Token::Kind::Literal &&
                       Is(tokens, next - 1, "=")) {
                take(next);
            }
        } else if (EndsWith(name, "Term") && Is(tokens, at + 1, "(")) {
            // A function that names a term: what its body returns as literals.
            std::size_t body = Closing(tokens, at + 1, "(", ")");
            while (body < tokens.size() && tokens[body].kind == Token::Kind::Identifier) {
                ++body;
            }
            if (Is(tokens, body, "{")) {
                const std::size_t end = Closing(tokens, body, "{", "}");
                for (std::size_t inner = body; inner + 1 < end; ++inner) {
                    if (tokens[inner].kind == Token::Kind::Identifier &&
                        tokens[inner].text == "return" &&
                        tokens[inner + 1].kind == Token::Kind::Literal) {
                        take(inner + 1);
                    }
                }
            }
        } else if (IsTermField(name) && Is(tokens, at - 1, ".") && Is(tokens, at + 1, "=") &&
                   at + 2 < tokens.size() && tokens[at + 2].kind == Token::Kind::Literal) {
            take(at + 2);
        }
    }
    return terms;
}

}  // namespace velmora::tools
