// The text operations' check: each operation against what it must do, worked out character by character.

#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "text/text_ops.h"

namespace tallyforge::fuzz {

namespace {

// Works on a copy because TrimSpace changes the string it is given; callers here still need their
// own text untouched.
std::u16string Trimmed(std::u16string_view text) {
    std::u16string copy(text);
    return TrimSpace(copy);
}

}  // namespace

// The first byte steers the check and the rest is the text. Its low two bits pick the delimiters
// and its upper six the LeftChars count; the whole byte also picks the target and the replacement
// character. A control of 45 gives u";" (45 % 4 = 1) and a count of 3 (11 - 8). The first rule
// that fails ends the check, and an empty Finding means that all held.
Finding CheckTextOps(std::string_view input) {
    if (input.empty()) {
        return {};
    }
    const auto control = static_cast<unsigned char>(input[0]);
    const std::u16string text = FromLatin1(input.substr(1));
    const std::u16string_view delimiterChoices[] = {u",", u";", u" \t", u",;\xA0"};
    const std::u16string_view delimiters = delimiterChoices[control % 4];
    const auto isUpper = [](char16_t c) { return c >= u'A' && c <= u'Z'; };

    std::u16string trimmed = text;
    TrimSpace(trimmed);
    // The empty test comes first, since front() and back() of an empty string are undefined.
    if (!trimmed.empty() && (IsSpaceChar(trimmed.front()) || IsSpaceChar(trimmed.back()))) {
        return "TrimSpace left white space at an end";
    }
    if (text.find(trimmed) == std::u16string::npos) {
        return "TrimSpace changed the characters between the ends";
    }

    std::u16string lowered = text;
    LowerCaseAscii(lowered);
    // EqualsNoCase is asked both ways round, so folding just one of its arguments would show up.
    if (lowered.size() != text.size() || std::any_of(lowered.begin(), lowered.end(), isUpper) ||
        !EqualsNoCase(lowered, text) || !EqualsNoCase(text, lowered)) {
        return "LowerCaseAscii and EqualsNoCase disagree";
    }
    // The sizes were compared above, so lowered[i] exists for each i.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isUpper(text[i]) && lowered[i] != text[i]) {
            return "LowerCaseAscii changed a character that has no ASCII case";
        }
    }

    // n runs from -8 to 55, so zero and negative counts are tried too; those must give an empty
    // string.
    const std::int32_t n = static_cast<std::int32_t>(control >> 2) - 8;
    const std::u16string left = LeftChars(text, n);
    // The sign is tested before the cast, because a negative n cast to size_t would be huge and
    // would expect the whole text.
    const std::size_t expectedLeft = n <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(n));
    if (left != std::u16string_view(text).substr(0, expectedLeft)) {
        return "LeftChars did not return the first characters";
    }

    // Every piece between commas, trimmed, and no empty pieces from runs of commas.
    FieldList fields;
    // A leftover entry shows whether SplitCommaFields replaces the list or merely adds to it.
    fields.emplace_back(u"stale");
    SplitCommaFields(text, fields);
    // The expected pieces come from the lower-cased text, trimmed as a whole first. So "A, ,b"
    // expects "a", "" and "b", while "a, " becomes "a," and expects "a" alone.
    const std::u16string work = Trimmed(lowered);
    std::u16string_view rest = work;
    std::size_t field = 0;
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(u','), rest.size());
        if (comma != 0) {
            if (field >= fields.size() || fields[field] != Trimmed(rest.substr(0, comma))) {
                return "SplitCommaFields field " + std::to_string(field) + " is not the trimmed piece";
            }
            ++field;
        }
        // The last piece has no comma after it, so the step is capped; remove_prefix past the end
        // is undefined.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    if (field != fields.size()) {
        return "SplitCommaFields gave more fields than pieces";
    }

    // The tokens are the text without its delimiters, cut into non-empty pieces.
    std::u16string joined;
    std::int32_t position = 0;
    // Each token uses up at least one character, so the text's length plus one closing call bounds
    // the rounds and a stuck NextToken cannot loop forever.
    for (std::size_t round = 0;; ++round) {
        if (round > text.size() + 1) {
            return "NextToken did not reach the end";
        }
        const std::int32_t before = position;
        const std::u16string token = NextToken(text, delimiters, position);
        if (token.empty()) {
            // The end is an empty token together with position -1. The last real token must still
            // move the position forward, so -1 may come no earlier than the call after it.
            if (position != -1) {
                return "NextToken gave an empty token before the end";
            }
            break;
        }
        if (position <= before || token.find_first_of(delimiters) != std::u16string::npos) {
            return "NextToken gave a token with a delimiter, or did not move on";
        }
        joined += token;
    }
    std::u16string withoutDelimiters = text;
    std::erase_if(withoutDelimiters, [&](char16_t c) { return delimiters.find(c) != std::u16string_view::npos; });
    if (joined != withoutDelimiters) {
        return "NextToken lost or added characters";
    }

    const std::u16string prefix = PrefixBefore(text, delimiters);
    // The prefix must begin the text, hold no delimiter, and be followed by one unless it is the
    // whole text: "ab;c" with u";" gives "ab".
    if (text.compare(0, prefix.size(), prefix) != 0 || prefix.find_first_of(delimiters) != std::u16string::npos ||
        (prefix.size() < text.size() && delimiters.find(text[prefix.size()]) == std::u16string_view::npos)) {
        return "PrefixBefore did not stop at the first character of the set";
    }

    // The number syntax, worked out digit by digit in 64 bits.
    std::size_t i = 0;
    while (i < text.size() && IsSpaceChar(text[i])) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        ++i;
    }
    // One sign at most is skipped, so "+-5" has no number.
    const bool found = i < text.size() && IsDigitChar(text[i]);
    std::uint64_t value = 0;
    for (; i < text.size() && IsDigitChar(text[i]); ++i) {
        // Reducing at each digit keeps the product far below 64 bits and gives the wrapped result:
        // "4294967297" reads as 1.
        value = (value * 10 + static_cast<std::uint64_t>(text[i] - u'0')) % (std::uint64_t{1} << 32);
    }
    if (negative) {
        // The second modulo turns 2^32 back into 0 for "-0". For "-1" the value is 4294967295,
        // which the cast below makes -1.
        value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
    }
    const auto expectedValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    const ScannedInt scanned = ScanInt(text);
    if (scanned.found != found || (found && scanned.value != expectedValue) || ParseInt(text) != scanned.value) {
        return "ScanInt or ParseInt read the wrong number";
    }
    if (ScanInt(FormatText(u"%d", {std::int64_t{scanned.value}})).value != scanned.value) {
        return "a number written by FormatText does not read back";
    }
    if (FormatText(u"<%s>", {std::u16string_view(text)}) != u"<" + text + u">") {
        return "FormatText did not insert the text whole";
    }
    // The text itself as a format: every %d and %s takes the same arguments without reading past them.
    const std::u16string formatted = FormatText(text, {std::int64_t{-7}, std::u16string_view(u"x")});
    // Two arguments of at least one character each replace two-character placeholders, so a loss
    // of two is the most allowed.
    if (formatted.size() + 2 < text.size()) {
        return "FormatText dropped characters of the format";
    }

    // Taking the target from the text gives RemoveChar something to find; the empty test also
    // avoids a modulo by zero.
    const char16_t target = text.empty() ? u'a' : text[control % text.size()];
    std::u16string removed = text;
    const std::int32_t removedCount = RemoveChar(removed, target);
    if (removedCount != std::count(text.begin(), text.end(), target) || removed.find(target) != std::u16string::npos ||
        removed.size() + static_cast<std::size_t>(removedCount) != text.size()) {
        return "RemoveChar did not remove every occurrence";
    }
    std::u16string replaced = text;
    const char16_t replacement = static_cast<char16_t>(control);
    const std::int32_t replacedCount = ReplaceChar(replaced, target, replacement);
    // The control byte may equal the target. Then nothing counts as replaced and the text must
    // stay as it was; otherwise the count must match RemoveChar's.
    if (target == replacement ? replacedCount != 0 || replaced != text
                              : replacedCount != removedCount || replaced.find(target) != std::u16string::npos) {
        return "ReplaceChar did not replace every occurrence";
    }
    return {};
}

}  // namespace tallyforge::fuzz
