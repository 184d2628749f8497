// The design command's check over its option values as a user could type them.

#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "testing/temp_dir.h"

namespace tallyforge::fuzz {

namespace {

// Sets per version, read from the file apart from the core's readers.
using Versions = std::vector<std::vector<std::vector<long long>>>;

std::vector<long long> Numbers(const std::string& text, char separator) {
    std::vector<long long> numbers;
    std::string cell;
    std::istringstream cells(text);
    while (std::getline(cells, cell, separator)) {
        if (!cell.empty()) {
            numbers.push_back(std::stoll(cell));
        }
    }
    return numbers;
}

// A version-2 file: the header, then "version,set,items"; versions and sets from 1 in order.
bool ReadV2(const std::string& bytes, Versions& versions, std::string& why) {
    std::istringstream lines(bytes);
    std::string line;
    if (!std::getline(lines, line) || line.rfind("Version,Set,Item1", 0) != 0) {
        why = "the version-2 file has no header";
        return false;
    }
    const auto k = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',') - 1);
    while (std::getline(lines, line)) {
        const std::vector<long long> fields = Numbers(line, ',');
        if (fields.size() != k + 2) {
            why = "a version-2 line with the wrong number of fields";
            return false;
        }
        if (fields[0] == static_cast<long long>(versions.size()) + 1) {
            versions.emplace_back();
        }
        if (fields[0] != static_cast<long long>(versions.size()) ||
            fields[1] != static_cast<long long>(versions.back().size()) + 1) {
            why = "versions or sets out of order";
            return false;
        }
        versions.back().emplace_back(fields.begin() + 2, fields.end());
    }
    return true;
}

// A version-1 file: per version "number sets k items 0", then its items.
bool ReadV1(const std::string& bytes, Versions& versions, long long& items, std::string& why) {
    std::istringstream numbers(bytes);
    long long header[5];
    while (numbers >> header[0]) {
        for (int i = 1; i < 5; ++i) {
            numbers >> header[i];
        }
        if (!numbers || header[0] != static_cast<long long>(versions.size()) + 1 || header[4] != 0) {
            why = "a version-1 block header out of order";
            return false;
        }
        items = header[3];
        versions.emplace_back();
        for (long long s = 0; s < header[1]; ++s) {
            std::vector<long long> set(static_cast<std::size_t>(header[2]));
            for (long long& item : set) {
                numbers >> item;
            }
            versions.back().push_back(std::move(set));
        }
        if (!numbers) {
            why = "a version-1 block cut short";
            return false;
        }
    }
    return true;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Finding CheckDesignOptions(std::string_view input, const testing::TempDir& dir) {
    static const char* const kOptions[] = {"--items", "--per-set", "--sets", "--versions", "--seed", "--format"};
    std::vector<std::string> args = {"design", "--output", ToUtf8(dir.File("generated.csv"))};
    const std::filesystem::path output = testing::NativePath(dir.File("generated.csv"));
    std::filesystem::remove(output);
    std::size_t at = 0;
    for (const char* option : kOptions) {
        if (at > input.size()) {
            break;
        }
        const std::size_t end = std::min(input.find('\n', at), input.size());
        std::string value(input.substr(at, end - at));
        value = value.substr(0, value.find('\0'));  // an argument ends at a NUL
        at = end + 1;
        if (value != "~") {  // "~" leaves the option out
            args.push_back(option);
            args.push_back(value);
        }
    }
    // Sizes that the command accepts but whose search takes long under the sanitizers are the benchmark's, not
    // the fuzzer's, which would time out on them: over 1,000 item places (the final pass may then look at
    // pair counts some hundred million times, half a minute under the sanitizers), or places times items over
    // 2e7.
    // Sizes beyond the command's limits are refused at once and are checked. A value such as "0100" may be read
    // as octal or as decimal, so each is taken at its smallest and its largest reading, and a size is run only
    // when every reading of it is small, or every reading is refused.
    double placesLow = 1;
    double placesHigh = 1;
    double itemsLow = 1;
    double itemsHigh = 1;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const double decimal = std::abs(std::strtod(args[i + 1].c_str(), nullptr));
        const auto prefixed = static_cast<double>(std::llabs(std::strtoll(args[i + 1].c_str(), nullptr, 0)));
        const double low = std::max(1.0, std::min(decimal, prefixed));
        const double high = std::max({1.0, decimal, prefixed});
        if (args[i] == "--items") {
            itemsLow = low;
            itemsHigh = high;
        } else if (args[i] == "--per-set" || args[i] == "--sets" || args[i] == "--versions") {
            placesLow *= low;
            placesHigh *= high;
        }
    }
    const bool small = placesHigh <= 1e3 && placesHigh * itemsHigh <= 2e7;
    const bool refused = placesLow > 1e7 || placesLow * itemsLow > 2e9;
    if (!small && !refused) {
        return {};
    }
    const auto run = [&] {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, out, err);
        return std::tuple{status, out.str(), err.str()};
    };
    const auto [status, out, err] = run();
    if (status == kExitUsage || status == kExitFailed) {
        if (err.empty()) {
            return "a refusal without a message";
        }
        if (std::filesystem::exists(output)) {
            return "a refused design left a file";
        }
        return {};
    }
    if (status != kExitWritten) {
        return "an exit status other than 0, 1 or 2";
    }
    if (!std::filesystem::exists(output)) {
        return "no design file after a success";
    }
    const std::string bytes = Contents(output);
    const bool v1 = std::find(args.begin(), args.end(), "v1") != args.end();
    Versions versions;
    long long items = 0;
    std::string why;
    if (!(v1 ? ReadV1(bytes, versions, items, why) : ReadV2(bytes, versions, why))) {
        return why;
    }
    if (versions.empty() || versions[0].empty() || versions[0][0].size() < 2) {
        return "a design without a set of two items";
    }
    if (!v1) {
        for (const auto& version : versions) {
            for (const auto& set : version) {
                items = std::max(items, *std::max_element(set.begin(), set.end()));
            }
        }
    }
    const std::size_t sets = versions[0].size();
    const std::size_t k = versions[0][0].size();
    for (const auto& version : versions) {
        if (version.size() != sets) {
            return "versions with different numbers of sets";
        }
        std::vector<long long> shown(static_cast<std::size_t>(items) + 1, 0);
        for (const auto& set : version) {
            if (set.size() != k) {
                return "sets of different sizes";
            }
            if (std::set<long long>(set.begin(), set.end()).size() != k) {
                return "an item twice in a set";
            }
            for (const long long item : set) {
                if (item < 1 || item > items) {
                    return "an item outside 1 to N";
                }
                ++shown[static_cast<std::size_t>(item)];
            }
        }
        const auto [low, high] = std::minmax_element(shown.begin() + 1, shown.end());
        if (*high - *low > 1) {
            return "a version whose items are not shown equally often within 1";
        }
    }
    const std::string wrote = "Wrote " + std::to_string(versions.size()) +
                              (versions.size() == 1 ? " version of " : " versions of ") + std::to_string(sets) +
                              (sets == 1 ? " set" : " sets");
    if (out.rfind(wrote, 0) != 0) {
        return "the summary line does not tell the file's size";
    }
    if (bytes.size() <= 200000) {
        std::filesystem::remove(output);
        run();
        if (Contents(output) != bytes) {
            return "the same options gave other bytes";
        }
    }
    return {};
}

}  // namespace tallyforge::fuzz
