// A process killed outright while writing settings keeps every write that had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform/store/TempFolder.h"

namespace platform {
namespace {

std::string keyFor(int i) {
    return "key" + std::to_string(i);
}

// Alternates the two types, so that both kinds of write are under test.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& file, int reportFd) {
    auto store = SettingsStore::openFile(file);
    for (int i = 0; i < 1000000; ++i) {
        if (i % 2 == 0)
            store->setInt(keyFor(i), i);
        else
            store->setString(keyFor(i), std::to_string(i));
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);  // not reached in practice: the parent kills it long before
}

// Reads the child's reports until the pipe closes, killing it after `killAfter` of them.
std::vector<int> reportsUntilDeath(pid_t child, int reportFd, int killAfter) {
    std::vector<int> returned;
    int i = 0;
    while (read(reportFd, &i, sizeof i) == sizeof i) {  // a report is atomic: sizeof i < PIPE_BUF
        returned.push_back(i);
        if (int(returned.size()) == killAfter) kill(child, SIGKILL);
    }
    return returned;
}

class SettingsCrashTest : public testing::TestWithParam<int> {};

TEST_P(SettingsCrashTest, KilledWriterLosesNoReturnedWrite) {
    test::TempFolder folder;
    const auto file = folder / "settings.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        writeUntilKilled(file, fds[1]);
    }
    close(fds[1]);
    const std::vector<int> returned = reportsUntilDeath(child, fds[0], GetParam());
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_GE(int(returned.size()), GetParam());

    LogCapture log;
    auto store = SettingsStore::openFile(file);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    for (int i : returned) {
        if (i % 2 == 0)
            ASSERT_EQ(store->getInt(keyFor(i), -1), i);
        else
            ASSERT_EQ(store->getString(keyFor(i)), std::to_string(i));
    }
}

// Kill points early (the first commits of a new file) and later (a grown log).
INSTANTIATE_TEST_SUITE_P(KillAfter, SettingsCrashTest, testing::Values(1, 20, 300));

}  // namespace
}  // namespace platform
