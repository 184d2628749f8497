#pragma once

// A version-2 design file as tests read it, apart from the core's readers: per version number, its sets.

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tallyforge::testing {

using DesignSets = std::vector<std::vector<int>>;

inline std::map<int, DesignSets> ReadV2Sets(const std::string& text) {
    std::map<int, DesignSets> versions;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<int> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            fields.push_back(std::stoi(cell));
        }
        versions[fields[0]].emplace_back(fields.begin() + 2, fields.end());
    }
    return versions;
}

}  // namespace tallyforge::testing
