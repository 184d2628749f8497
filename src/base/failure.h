#pragma once

// The failure convention: how a conversion reports a problem and stops: the problem is reported where it is found,
// every other error becomes exactly one message in the reader that meets it, and the job turns the abort into no
// result.

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "base/messages.h"
#include "base/user_interaction.h"

namespace tallyforge {

// Longest part of an error's description that a message shows.
inline constexpr std::size_t kShownDescriptionLength = 254;

// Shows the text with an OK button, then throws ConversionAborted.
[[noreturn]] void ReportAndAbort(UserInteraction& ui, std::u16string_view text);

// Shows at most the first 254 characters of the description.
void ShowDescription(UserInteraction& ui, std::u16string_view description);
void ShowDescription(UserInteraction& ui, const DescribedError& error);

// Inside a catch clause: shows the description of the error being handled and returns true, or returns false
// for an error without one. The standard library's allocation failures count as "Out of memory.".
bool ShowCurrentErrorDescription(UserInteraction& ui);

enum class ReaderKind {
    Design,  // the design readers also turn unknown errors into a message about the design file's format
    Other,
};

// Runs one reader's work under the readers' catch clauses: an abort passes on untouched; an error with a
// description is shown and becomes an abort; design readers show messages::kUnknownDesignError for anything else.
// Whatever the work holds (its file, its partial result) is released by unwinding before the abort reaches
// the caller.
template <class Work>
auto RunReader(UserInteraction& ui, ReaderKind kind, Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const ConversionAborted&) {
        throw;
    } catch (...) {
        if (!ShowCurrentErrorDescription(ui)) {
            if (kind != ReaderKind::Design) {
                throw;
            }
            ui.ShowMessage(std::u16string(messages::kUnknownDesignError));
        }
    }
    throw ConversionAborted();
}

// Runs the job's work under the job's catch clauses and returns its result, or nothing after an abort or
// after an error with a description has been shown.
template <class Work>
auto RunJob(UserInteraction& ui, Work&& work) -> std::optional<decltype(work())> {
    try {
        return std::forward<Work>(work)();
    } catch (const ConversionAborted&) {
    } catch (...) {
        if (!ShowCurrentErrorDescription(ui)) {
            throw;
        }
    }
    return std::nullopt;
}

}  // namespace tallyforge
