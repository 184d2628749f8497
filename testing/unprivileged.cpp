/*
 * Runs a test body in a forked child that has given up root, and turns the child's exit status
 * into the text returned to the caller.
 */
#include "testing/unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tallyforge::testing {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::string RunAsNobody(const std::function<bool()>& body) {
    if (::geteuid() != 0) {
        return body() ? std::string() : "the unprivileged part failed";
    }
    // Output still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return "fork failed";
    }
    if (child == 0) {
        // The groups go first, while the process is still root; after setuid it could no longer
        // change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::fprintf(stderr, "cannot become an unprivileged user\n");
            ::_exit(2);
        }
        const bool passed = body();
        // _exit does not flush stdio, so the body's messages would be lost without this.
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1);  // no exit handlers: they belong to the parent
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return "waiting for the unprivileged part failed";
    }
    if (!WIFEXITED(status)) {
        return "the unprivileged part ended abnormally";
    }
    return WEXITSTATUS(status) == 0 ? std::string() : "the unprivileged part failed; its messages are above";
}

bool MakeReachable(const std::string& folder) {
    return ::chmod(folder.c_str(), 0755) == 0;
}

}  // namespace tallyforge::testing
