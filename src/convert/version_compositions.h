#pragma once

// What every respondent of a version shares, composed once per version and kept within a budget of bytes:
// the task file's task lines, the export's rows. A version whose composition would go beyond what the budget
// has left is written task by task instead, so that a study of any size costs bounded memory.

#include <cstdint>
#include <optional>
#include <vector>

namespace tallyforge {

template <class Composed>
class VersionCompositions {
public:
    VersionCompositions(std::int32_t versions, std::uint64_t budgetBytes)
        : state(static_cast<std::size_t>(versions), State::Undecided),
          composed(static_cast<std::size_t>(versions)),
          left(budgetBytes) {}

    // The version's composition, or nullptr for a version written task by task. The first time, bytes() says
    // what composing would take (none: never compose), and compose(Composed&) composes, when that fits.
    template <class Bytes, class Compose>
    Composed* Get(std::int32_t versionIndex, Bytes&& bytes, Compose&& compose) {
        const auto v = static_cast<std::size_t>(versionIndex);
        if (state[v] == State::Undecided) {
            const std::optional<std::uint64_t> need = bytes();
            if (need && *need <= left) {
                left -= *need;
                compose(composed[v]);
                state[v] = State::Kept;
            } else {
                state[v] = State::Streamed;
            }
        }
        return state[v] == State::Kept ? &composed[v] : nullptr;
    }

private:
    enum class State : std::uint8_t { Undecided, Kept, Streamed };
    std::vector<State> state;
    std::vector<Composed> composed;
    std::uint64_t left;
};

}  // namespace tallyforge
