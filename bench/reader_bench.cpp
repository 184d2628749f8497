// Reading speed of the two input readers on generated files (Google Benchmark).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "base/encoding.h"
#include "base/user_interaction.h"
#include "design/design.h"
#include "design/design_loader.h"
#include "respondents/respondent_reader.h"

namespace {

using namespace tallyforge;

// Answers each prompt at once, so a measured read never waits for a person; a confirmation accepts
// the item count it was given.
class SilentUi : public UserInteraction {
public:
    void ShowMessage(const std::u16string&) override {}
    bool AskYesNo(const std::u16string&) override { return true; }
    std::optional<std::int32_t> ConfirmDesignParams(const DesignParams& found) override { return found.numItems; }
};

// A respondent file of the standard shape: 12 sets, best and worst, positions 1 to 5.
std::u16string WriteRespondents(int lines) {
    // Made on the first call and shared by the later sizes, whose files differ in name by their
    // line count.
    static std::string folder = [] {
        std::string pattern = "/tmp/tallyforge-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    const std::string path = folder + "/respondents-" + std::to_string(lines) + ".csv";
    std::ofstream out(path, std::ios::binary);
    // The fixed seed makes each run read the same bytes, so timings can be compared.
    unsigned state = 12345;
    for (int r = 0; r < lines; ++r) {
        out << 1000 + r << ',' << 1 + r % 300;
        for (int k = 0; k < 24; ++k) {
            state = state * 1103515245u + 12345u;
            // The low bits of this generator repeat quickly, so the answer comes from bit 16
            // upwards: a remainder of 0 to 4 becomes 1 to 5.
            out << ',' << 1 + (state >> 16) % 5;
        }
        out << "\r\n";
    }
    return FromUtf8(path);
}

void BM_ReadRespondentFile(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::u16string path = WriteRespondents(lines);
    SilentUi ui;
    for (auto _ : state) {
        const RespondentList list = ReadRespondentFile(ui, path, u",");
        benchmark::DoNotOptimize(list.GetCount());
    }
    // Counts lines rather than files, so the reported rate can be compared across the sizes.
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ReadRespondentFile)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
