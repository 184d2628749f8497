/*
 * Looks through a design for mistakes that a conversion would let pass and returns them as
 * warnings. One walk over the versions and sets reports items out of range or repeated in a set,
 * and collects the items shown into a list. That list, sorted and without repeats, then drives the
 * checks for gaps in the numbering and for items that no set shows. Last come the versions that no
 * respondent answered, read from the caller's flags. Warnings go through the shared collector,
 * whose cap also limits how far the search for unshown items walks.
 */
#include "check/design_warnings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/messages.h"
#include "design/design.h"
#include "design/item_labels.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// "1st", "2nd", ... for naming a version by its place in the design.
std::u16string Ordinal(std::int64_t n) {
    // The teens are tested first because their last digit would mislead: 21 ends in 1 and takes
    // kOrdinalFirst, but 111 has lastTwo 11 and takes kOrdinalOther.
    const std::int64_t lastTwo = n % 100;
    const std::int64_t last = n % 10;
    const std::u16string_view suffix = (lastTwo >= 11 && lastTwo <= 13) ? messages::kOrdinalOther
                                       : last == 1                      ? messages::kOrdinalFirst
                                       : last == 2                      ? messages::kOrdinalSecond
                                       : last == 3                      ? messages::kOrdinalThird
                                                                        : messages::kOrdinalOther;
    return FormatText(u"%d%s", {n, suffix});
}

// Where an item is first shown, in design order: a version's number and a set's from 1.
struct ShownAt {
    std::int32_t version = 0;
    std::int32_t set = 0;
};

// Walks the design from the start for each call, so it is called from inside the warning's lambda
// and not for each gap found.
ShownAt FirstShown(const Design& design, std::int32_t item) {
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            const DesignSet& set = version.GetSet(s);
            for (std::int32_t j = 0; j < set.GetSize(); ++j) {
                if (set.ItemAt(j) == item) {
                    return {version.GetNumber(), s + 1};
                }
            }
        }
    }
    // Zeros mean that no set shows the item; DesignWarnings asks only for items it took from the
    // sets.
    return {};
}

// More numbers than this between an item and the next lower one shown make it look like a typo.
constexpr std::int64_t kLargestPlausibleGap = 1000;

}  // namespace

// `used` is indexed by position in the design, not by version number, and is read only when
// anyRespondent is true; it then needs an entry for each version.
std::vector<CheckWarning> DesignWarnings(const Design& design, const std::vector<bool>& used, bool anyRespondent,
                                         const ItemLabels& labels, CheckCollector& collector) {
    const auto named = [&](std::int32_t item) { return ItemWithLabel(item, labels); };
    std::vector<CheckWarning> warnings;
    // The items shown, from the sets themselves: a design may claim far more items than it has places for.
    std::vector<std::int32_t> shown;
    std::vector<std::int32_t> items;
    std::int64_t items1toN = 0;  // the largest number of items of any version
    for (std::int32_t v = 0; v < design.GetVersionCount(); ++v) {
        const DesignVersion& version = design.VersionAt(v);
        // Versions may differ in their number of items, so the range for unshown items runs to the
        // largest, while the range check below uses each version's own.
        items1toN = std::max<std::int64_t>(items1toN, version.GetNumItems());
        for (std::int32_t s = 0; s < version.GetNumSets(); ++s) {
            const DesignSet& set = version.GetSet(s);
            items.clear();
            for (std::int32_t j = 0; j < set.GetSize(); ++j) {
                const std::int32_t item = set.ItemAt(j);
                items.push_back(item);
                // The task file gives every item outside 1..N the reference's line of zeros.
                const std::int32_t n = version.GetNumItems();
                // A version without items has no range to compare with, so its sets raise no such
                // warning. The test is made per place: an item out of range that stands twice in a
                // set is reported twice.
                if (n >= 1 && (item < 1 || item > n)) {
                    collector.Warning(warnings, CheckWarningKind::ItemOutOfRange, [&] {
                        return CheckWarning{CheckWarningKind::ItemOutOfRange,
                                            std::nullopt,
                                            std::nullopt,
                                            version.GetNumber(),
                                            s + 1,
                                            FormatText(messages::kCheckItemOutOfRange,
                                                       {s + 1, version.GetNumber(), named(item), n, named(n)})};
                    });
                }
            }
            shown.insert(shown.end(), items.begin(), items.end());
            // Sorting brings equal items together. Each repeated item then gives one warning,
            // however often it stands in the set, because the search goes on behind its whole run:
            // in 3 5 5 5 7 7 it finds 5, jumps to the first 7, finds 7 and ends.
            std::sort(items.begin(), items.end());
            for (auto twice = std::adjacent_find(items.begin(), items.end()); twice != items.end();
                 twice = std::adjacent_find(std::upper_bound(twice, items.end(), *twice), items.end())) {
                collector.Warning(warnings, CheckWarningKind::ItemRepeatedInSet, [&] {
                    return CheckWarning{
                        CheckWarningKind::ItemRepeatedInSet,
                        std::nullopt,
                        std::nullopt,
                        version.GetNumber(),
                        s + 1,
                        FormatText(messages::kCheckItemRepeatedInSet, {s + 1, version.GetNumber(), named(*twice)})};
                });
            }
        }
    }
    // The gap check, the count and the walk below all rely on this list being in rising order and
    // holding each item once.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // Gaps between the items shown from 1 up; the set that shows the item above one is looked up only for
    // the warnings kept.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const std::int32_t below = shown[i - 1];
        const std::int32_t above = shown[i];
        // Counts the numbers strictly between the two: 5 and 1006 have 1000 between them and pass,
        // 5 and 1007 have 1001 and are reported as the gap 6 to 1006. Items below 1 start no gap,
        // nor is there one before the lowest item shown.
        if (below >= 1 && std::int64_t{above} - below - 1 > kLargestPlausibleGap) {
            collector.Warning(warnings, CheckWarningKind::ItemNumberGap, [&] {
                const ShownAt at = FirstShown(design, above);
                return CheckWarning{
                    CheckWarningKind::ItemNumberGap,
                    std::nullopt,
                    std::nullopt,
                    at.version,
                    at.set,
                    FormatText(messages::kCheckItemNumberGap,
                               {at.set, at.version, named(above), std::int64_t{below} + 1, std::int64_t{above} - 1})};
            });
        }
    }
    const auto shownInRange =
        std::count_if(shown.begin(), shown.end(), [&](std::int32_t item) { return item >= 1 && item <= items1toN; });
    // Items outside 1..N must not be subtracted: with N = 10 and 0, 2, 3 and 12 shown, two are in
    // range and eight are not shown.
    const std::int64_t neverShown = items1toN - shownInRange;
    // Walk only as far as the kept ones go, then count the rest at once.
    std::int64_t listed = 0;
    auto next = std::lower_bound(shown.begin(), shown.end(), 1);
    // `next` stays at the lowest shown item not yet passed, so one comparison per number is
    // enough. With N = 10, 2 and 3 shown and a cap of 3, the loop lists 1, 4 and 5 and stops. The
    // 64-bit counter can step past the largest 32-bit item number.
    for (std::int64_t item = 1; item <= items1toN && listed < static_cast<std::int64_t>(collector.Cap()); ++item) {
        if (next != shown.end() && *next == item) {
            ++next;
            continue;
        }
        ++listed;
        collector.Warning(warnings, CheckWarningKind::ItemNeverShown, [&] {
            return CheckWarning{CheckWarningKind::ItemNeverShown,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                FormatText(messages::kCheckItemNeverShown, {named(static_cast<std::int32_t>(item))})};
        });
    }
    // Keeps the total exact without building texts: in the example above, 8 - 3 = 5 more are
    // counted.
    if (neverShown > listed) {
        collector.Count(CheckWarningKind::ItemNeverShown, neverShown - listed);
    }
    const VersionLookup versions(design);
    for (std::int32_t v = 0; v < design.GetVersionCount() && anyRespondent; ++v) {
        if (used[static_cast<std::size_t>(v)]) {
            continue;
        }
        // A number may stand at more than one position. When the lookup leads to another position,
        // respondents with this number are matched there, so the message names this version by its
        // place: position 2 becomes the third version.
        const std::int32_t number = design.VersionAt(v).GetNumber();
        collector.Warning(warnings, CheckWarningKind::VersionUnused, [&] {
            return CheckWarning{CheckWarningKind::VersionUnused,
                                std::nullopt,
                                std::nullopt,
                                number,
                                std::nullopt,
                                versions.Find(number) == v
                                    ? FormatText(messages::kCheckVersionUnused, {number})
                                    : FormatText(messages::kCheckVersionNumberAgain, {Ordinal(v + 1), number, number})};
        });
    }
    return warnings;
}

}  // namespace tallyforge
