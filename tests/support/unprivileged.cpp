/*
 * Runs a test body without root's rights: directly when the process is not root, otherwise in a
 * forked child that becomes user 65534. The child's failed assertions live in its own memory, so
 * only its exit status carries them to the parent.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tallyforge::testing {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

void RunUnprivileged(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        // Groups go first and the user last, because after setuid the child no longer has the
        // right to change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::fprintf(stderr, "cannot become an unprivileged user\n");
            ::_exit(2);
        }
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);  // no exit handlers: they belong to the parent
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended abnormally";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed; its messages are above";
}

void MakeReachable(const std::string& folder) {
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

}  // namespace tallyforge::testing
