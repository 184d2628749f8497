/*
 * Builds the text of a design in either file format, a readable listing and a labels file, and
 * derives the path for the labels. Everything is returned as a string; nothing is written to disk
 * here. The two format functions share AppendItems but place the version number differently: on
 * each set line in version 2, once in a block header in version 1.
 */
#include "design/design_writer.h"

#include <string_view>

#include "base/encoding.h"
#include "text/csv_line.h"

namespace tallyforge {

namespace {

void AppendItems(std::string& text, const DesignSet& set, char separator) {
    for (std::int32_t p = 0; p < set.GetSize(); ++p) {
        if (p > 0) {
            text += separator;
        }
        text += std::to_string(set.ItemAt(p));
    }
}

}  // namespace

std::string DesignV2Text(const Design& design) {
    std::string text = "Version,Set";
    // One header serves all versions, so its item columns come from the first; a design without
    // versions yields just "Version,Set".
    const std::int32_t k = design.GetVersionCount() > 0 ? design.VersionAt(0).GetItemsPerSet() : 0;
    for (std::int32_t p = 1; p <= k; ++p) {
        text += ",Item" + std::to_string(p);
    }
    text += '\n';
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            // Sets are numbered by position from 1, the order the version-2 reader insists on.
            text += std::to_string(version.GetNumber()) + ',' + std::to_string(s + 1) + ',';
            AppendItems(text, version.GetSet(s), ',');
            text += '\n';
        }
    }
    return text;
}

std::string DesignV1Text(const Design& design) {
    std::string text;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        // Same order as the five header numbers of the version-1 reader, which needs the last one
        // present but ignores its value.
        text += std::to_string(version.GetNumber()) + ' ' + std::to_string(version.GetNumSets()) + ' ' +
                std::to_string(version.GetItemsPerSet()) + ' ' + std::to_string(version.GetNumItems()) + " 0\n";
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            AppendItems(text, version.GetSet(s), ' ');
            text += '\n';
        }
    }
    return text;
}

std::string DesignListingText(const Design& design, const ItemLabels& labels) {
    std::string text;
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        text += (v > 0 ? "\nVersion " : "Version ") + std::to_string(version.GetNumber()) + '\n';
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            text += "  Set " + std::to_string(s + 1) + ": ";
            const DesignSet& set = version.GetSet(s);
            for (std::int32_t p = 0; p < set.GetSize(); ++p) {
                text += (p > 0 ? ", item " : "item ") + ToUtf8(ItemWithLabel(set.ItemAt(p), labels));
            }
            text += '\n';
        }
    }
    return text;
}

std::string ItemLabelsText(const ItemLabels& labels, std::int32_t items) {
    std::string text = "item,label\n";
    for (std::int32_t item = 1; item <= items; ++item) {
        const std::string_view label = labels.GetLabel(item);
        // Items without a label get no line, so the file may skip numbers.
        if (!label.empty()) {
            text += std::to_string(item) + ',' + CsvField(label) + '\n';
        }
    }
    return text;
}

std::string LabelsPathBeside(const std::string& designPath) {
    const std::size_t slash = designPath.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = designPath.rfind('.');
    // A dot starts an extension only after the first character of the file name: "out/plan.csv"
    // gives "out/plan.labels.csv", while "out.d/plan" and "out/.plan" are kept whole before the
    // ending is added.
    const bool extension = dot != std::string::npos && dot > name;
    return (extension ? designPath.substr(0, dot) : designPath) + ".labels.csv";
}

}  // namespace tallyforge
