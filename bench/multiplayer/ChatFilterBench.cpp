// The chat filter's automaton against the plain rule (every word of every list tried at every
// position of the text), on 200-character chat lines of each language with listed words in them;
// the same output is checked before timing. Also the automaton's build over all twelve lists,
// with its size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "multiplayer/ChatFilter.h"
#include "multiplayer/ChatText.h"
#include "multiplayer/WordMatcher.h"
#include "platform/text/Utf8.h"
#include "unit/multiplayer/BuiltWordLists.h"
#include "unit/multiplayer/NaiveWordMask.h"

namespace {

constexpr std::size_t LINE_LENGTH = 200;

const std::vector<std::string>& AllWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> all;
        for (const char* code : WORD_LIST_CODES) {
            const std::vector<std::string> list = BuiltWordList(code);
            all.insert(all.end(), list.begin(), list.end());
        }
        return all;
    }();
    return words;
}

// The language's clean sentence with every seventh word of its list between, cut at 200
// characters.
std::string ChatLine(const std::string& code) {
    const std::vector<std::string> words = BuiltWordList(code);
    std::string line;
    for (std::size_t i = 0; !words.empty() && ChatText::Decode(line, LINE_LENGTH + 1).cut == false;
         i += 7) {
        line += Sentences().at(code) + " " + words[i % words.size()] + "! ";
    }
    return velmora::EncodeUtf8(ChatText::Decode(line, LINE_LENGTH).codePoints);
}

void BM_PlainRule(benchmark::State& state, const std::string& code) {
    const std::vector<std::u32string> words = FoldedWords(AllWords());
    const std::string line = ChatLine(code);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveWordMask(line, words, U'*', ChatFilter::MAX_TEXT_LENGTH));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Automaton(benchmark::State& state, const std::string& code) {
    const WordMatcher matcher(AllWords());
    const std::string line = ChatLine(code);
    const std::string expected =
        NaiveWordMask(line, FoldedWords(AllWords()), U'*', ChatFilter::MAX_TEXT_LENGTH);
    if (matcher.Mask(line, U'*', ChatFilter::MAX_TEXT_LENGTH).text != expected ||
        expected == line) {
        state.SkipWithError("the automaton's mask differs from the plain rule's, or masks nothing");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(matcher.Mask(line, U'*', ChatFilter::MAX_TEXT_LENGTH));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BuildAutomaton(benchmark::State& state) {
    const std::vector<std::string>& words = AllWords();
    std::size_t nodes = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const WordMatcher matcher(words);
        nodes = matcher.nodeCount();
        bytes = matcher.memoryBytes();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

const bool registered = [] {
    for (const char* code : WORD_LIST_CODES) {
        benchmark::RegisterBenchmark((std::string("BM_PlainRule/") + code).c_str(), BM_PlainRule,
                                     std::string(code))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_Automaton/") + code).c_str(), BM_Automaton,
                                     std::string(code))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_BuildAutomaton", BM_BuildAutomaton)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
