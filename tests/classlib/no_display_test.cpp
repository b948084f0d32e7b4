// The main routine without a display: it says so on standard error under the executable's own
// file name, whatever that is, and ends before the application's initialisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "afx_internal.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ProgramRun RunProgram(const fs::path& program) {
    const fs::path out = program.string() + ".out", err = program.string() + ".err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    ProgramRun run;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}

TEST(MainRoutine, WithoutADisplaySaysSoUnderTheExecutablesNameAndEnds) {
    const struct {
        const char* file;  // the executable's file name, UTF-8
        const char* name;  // the name the message begins with
    } kCases[] = {
        {"no_display_probe", "no_display_probe"},
        {"Sonde \u00e9.v2", "Sonde \u00e9"},                   // the extension goes
        {"\u63a2\u9488\U0001F642", "\u63a2\u9488\U0001F642"},  // beyond one UTF-16 unit
        {"probe\xFF", "probe\uFFFD"},                          // a byte that is no UTF-8
    };
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("no_display_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        const fs::path program = dir / c.file;
        fs::copy_file(NO_DISPLAY_PROBE, program);
        fs::permissions(program, fs::perms::owner_all);
        const ProgramRun run = RunProgram(program);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  std::string(c.name) + ": no display to show the dialog on (is DISPLAY set?)\n");
        EXPECT_EQ(run.out, "");
    }
    fs::remove_all(dir);
}

TEST(AfxToUtf8, EncodesEachCharacterAndReplacesHalfPairs) {
    const struct {
        std::u16string text;
        std::string utf8;
    } kCases[] = {
        {u"", ""},
        {u"Quellor", "Quellor"},
        {u"\u00e9\u07ff", "\xC3\xA9\xDF\xBF"},                          // two bytes
        {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},                  // three
        {u"\U0001F642\U0010FFFF", "\xF0\x9F\x99\x82\xF4\x8F\xBF\xBF"},  // four, from a pair
        {std::u16string(u"a\xD83D") + u"b",
         "a\xEF\xBF\xBD"
         "b"},                                                          // a high half alone
        {std::u16string(u"a\xDE42"), "a\xEF\xBF\xBD"},                  // a low half alone
        {std::u16string(u"\xDE42\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the halves reversed
        {std::u16string(u"a\xD83D"), "a\xEF\xBF\xBD"},                  // a high half at the end
    };
    for (const auto& c : kCases) EXPECT_EQ(AfxToUtf8(c.text), c.utf8) << c.utf8;
}

}  // namespace
