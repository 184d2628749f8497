/*
 * Turns a design's balance into text lines or a JSON object from the same counts. Both outputs go
 * from the counts over all versions to those of single versions, but the text gives way to ranges
 * when there are too many versions to list, while the JSON holds them all. Counts that were not
 * worked out are optional values: the JSON writes them as null, and the text mostly says so in
 * words.
 */
#include "check/balance_output.h"

#include <algorithm>
#include <cstdio>

#include "base/encoding.h"
#include "base/messages.h"
#include "text/json_writer.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Six significant digits without trailing zeros: 0.98765432 gives 0.987654 and 2.0 gives 2. The
// longest such text, with sign and exponent, fits well within the buffer.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The name leads in both outcomes, so callers can join the parts with semicolons whether or not
// the counts exist.
std::string Spread(const char* name, const std::optional<CountSpread>& counted) {
    if (!counted) {
        return std::string(name) + " not counted for a design this large";
    }
    const CountSpread& spread = *counted;
    return std::string(name) + " " + std::to_string(spread.min) + " to " + std::to_string(spread.max) + " (mean " +
           Number(spread.mean) + ", sd " + Number(spread.sd) + ")";
}

std::string Efficiency(const std::optional<double>& value) {
    return value ? Number(*value) : std::string("not worked out for this many items");
}

// Unlike the line over all versions, this one leaves the D-efficiency out when it has no value,
// which keeps a long list short.
std::string VersionLine(const VersionBalance& version) {
    const BalanceCounts& counts = version.counts;
    std::string text = "  version " + std::to_string(version.number) + ": " + Spread("one-way", counts.oneWay) + "; " +
                       Spread("pairs", counts.pairs) + "; " + Spread("positions", counts.positions) + "; " +
                       (counts.connected ? "connected" : "not connected") + (counts.bibd ? ", a BIBD" : "");
    if (counts.dEfficiency) {
        text += ", D-efficiency " + Number(*counts.dEfficiency);
    }
    return text + ".\n";
}

// The key is written even without counts, so a reader of the JSON finds the same keys for every
// design.
void WriteSpread(JsonWriter& json, const char* key, const std::optional<CountSpread>& counted) {
    if (!counted) {
        json.Key(key).Null();
        return;
    }
    const CountSpread& spread = *counted;
    json.Key(key).BeginObject();
    json.Key("min").Int(spread.min);
    json.Key("max").Int(spread.max);
    json.Key("mean").Double(spread.mean);
    json.Key("sd").Double(spread.sd);
    json.EndObject();
}

// Writes keys into an object that the caller has already begun and must end; this lets the overall
// counts stand beside the design's other keys.
void WriteCounts(JsonWriter& json, const BalanceCounts& counts) {
    WriteSpread(json, "oneWay", counts.oneWay);
    WriteSpread(json, "pairs", counts.pairs);
    WriteSpread(json, "positions", counts.positions);
    json.Key("connected").Bool(counts.connected);
    json.Key("bibd").Bool(counts.bibd);
    if (counts.dEfficiency) {
        json.Key("dEfficiency").Double(*counts.dEfficiency);
    } else {
        json.Key("dEfficiency").Null();
    }
}

}  // namespace

std::string DesignReportText(const GeneratedDesign& made, const DesignBalance& balance, std::string_view warningMark,
                             std::size_t versionsListed) {
    std::string report;
    for (const std::u16string& warning : made.warnings) {
        report += std::string(warningMark) + ToUtf8(warning) + '\n';
    }
    const auto versions = static_cast<std::int64_t>(balance.perVersion.size());
    // With 10 versions of which 8 are connected this is 2, and the message names 2 of 10; at 0
    // there is no message.
    const std::int64_t unlinked = versions - balance.connectedVersions;
    // Two warnings say already that the size cannot link a version.
    if (unlinked > 0 && made.warnings.size() < 2) {
        report +=
            std::string(warningMark) + ToUtf8(FormatText(messages::kDesignNotConnected, {unlinked, versions})) + '\n';
    }
    report += ToUtf8(made.bibdText) + '\n';
    return report + BalanceText(balance, versionsListed);
}

std::string BalanceText(const DesignBalance& balance, std::size_t versionsListed) {
    const BalanceCounts& overall = balance.overall;
    std::string text = "Balance over all versions: " + Spread("one-way", overall.oneWay) + "; " +
                       Spread("pairs", overall.pairs) + "; " + Spread("positions", overall.positions) + ".\n";
    text += "Connected versions: " + std::to_string(balance.connectedVersions) + " of " +
            std::to_string(balance.perVersion.size()) + ".\n";
    // Counts versions that are a BIBD on their own, which is a separate test from the overall flag
    // printed beside it.
    const auto bibds = std::count_if(balance.perVersion.begin(), balance.perVersion.end(),
                                     [](const VersionBalance& version) { return version.counts.bibd; });
    text += std::string("BIBD: ") + (overall.bibd ? "yes" : "no") +
            " over all versions; versions that are one: " + std::to_string(bibds) + " of " +
            std::to_string(balance.perVersion.size()) + ".\n";
    text += "D-efficiency (aggregate logit, 1 for a BIBD of the same sets): " + Efficiency(overall.dEfficiency) + ".\n";
    // The limit is inclusive: with 12 allowed, 12 versions are listed and 13 give the ranges
    // below. A limit of 0 asks for the ranges for any design that has versions.
    if (balance.perVersion.size() <= versionsListed) {
        text += "Per version:\n";
        for (const VersionBalance& version : balance.perVersion) {
            text += VersionLine(version);
        }
        return text;
    }
    // Takes a pointer to one of the optional spreads in BalanceCounts, so one loop serves all
    // three. Versions with spreads of 2 to 5 and 3 to 4 differ by 3 and 1, which gives 3.
    auto widest = [&](auto member) {
        std::int64_t most = 0;
        for (const VersionBalance& version : balance.perVersion) {
            const std::optional<CountSpread> spread = version.counts.*member;
            if (spread) {
                most = std::max(most, spread->max - spread->min);
            }
        }
        return std::to_string(most);
    };
    text += "Per version (" + std::to_string(balance.perVersion.size()) +
            " versions): largest spread (max - min) one-way " + widest(&BalanceCounts::oneWay) + ", pairs " +
            widest(&BalanceCounts::pairs) + ", positions " + widest(&BalanceCounts::positions);
    // Both start outside the scale on which a BIBD is 1, so the first value found replaces them:
    // 0.91 and 0.97 give a low of 0.91 and a high of 0.97. If no version has a value, high stays
    // at -1 and the range is left out.
    double low = 2;
    double high = -1;
    for (const VersionBalance& version : balance.perVersion) {
        if (version.counts.dEfficiency) {
            low = std::min(low, *version.counts.dEfficiency);
            high = std::max(high, *version.counts.dEfficiency);
        }
    }
    if (high >= 0) {
        text += "; D-efficiency " + Number(low) + " to " + Number(high);
    }
    return text + ".\n";
}

// Writes the value alone; a caller placing it inside an object writes the key first.
void WriteBalanceJson(JsonWriter& json, const DesignBalance& balance) {
    json.BeginObject();
    json.Key("items").Int(balance.items);
    WriteCounts(json, balance.overall);
    json.Key("connectedVersions").Int(balance.connectedVersions);
    json.Key("perVersion").BeginArray();
    for (const VersionBalance& version : balance.perVersion) {
        json.BeginObject();
        json.Key("version").Int(version.number);
        WriteCounts(json, version.counts);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

}  // namespace tallyforge
