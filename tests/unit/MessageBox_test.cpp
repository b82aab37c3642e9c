#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Leave.h"
#include "platform/MessageBox.h"

namespace {

const int LEAVE_SIGNALS[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

std::string ReadFile(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "r");
    if (f == NULL)
        return text;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, got);
    fclose(f);
    return text;
}

// A directory first on PATH holding a stand-in xmessage made of the given
// shell lines; $BOX is the directory, for the stand-in's records.
class BoxFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarvo_box.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const char* path = getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
        setenv("BOX", dir.c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    void StandIn(const std::string& lines)
    {
        std::string path = dir + "/xmessage";
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fprintf(f, "#!/bin/sh\n%s\n", lines.c_str());
        fclose(f);
        chmod(path.c_str(), 0755);
    }

    std::string ShownOnStdout(const char* text)
    {
        testing::internal::CaptureStdout();
        run_message_box(text);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // The box's pid, which the stand-in writes; waits for it at most 5 s.
    pid_t BoxPid()
    {
        std::string path = dir + "/pid";
        for (int i = 0; i < 500; i++)
        {
            std::string text = ReadFile(path);
            if (!text.empty() && text.back() == '\n')
                return (pid_t)atoi(text.c_str());
            usleep(10000);
        }
        return 0;
    }

    static bool GoneWithin(pid_t pid, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 10)
        {
            if (kill(pid, 0) != 0)
                return true;
            // A box whose game has ended is reaped by whoever adopts it.
            std::string state = ReadFile("/proc/" + std::to_string(pid) + "/stat");
            if (state.find(") Z") != std::string::npos)
                return true;
            usleep(10000);
        }
        return false;
    }

    std::string dir;
    std::string oldPath;
};

struct AnswerCase
{
    const char* name;
    const char* standIn;   // shell lines; "" leaves no xmessage on PATH
    const char* text;
    const char* arguments; // what the stand-in was given, one a line
    const char* stdoutText;
};

// The box reads as the game library's: the same arguments, the text ending in
// one newline, and the text on standard output unless OK closed the box.
const AnswerCase ANSWER_CASES[] = {
    { "ok", "printf '%s\\n' \"$@\" >\"$BOX/args\"; exit 101", "Chybi soubor : x.bmp",
      "-buttons\nOK:101\n-default\nOK\n-center\nChybi soubor : x.bmp\n\n", "" },
    { "newline kept single", "printf '%s\\n' \"$@\" >\"$BOX/args\"; exit 101", "line\n",
      "-buttons\nOK:101\n-default\nOK\n-center\nline\n\n", "" },
    { "leading dash", "printf '%s\\n' \"$@\" >\"$BOX/args\"; exit 101", "-geometry 1x1",
      "-buttons\nOK:101\n-default\nOK\n-center\n-geometry 1x1\n\n", "" },
    { "closed otherwise", "printf '%s\\n' \"$@\" >\"$BOX/args\"; exit 0", "Unable to create bitmap !!",
      "-buttons\nOK:101\n-default\nOK\n-center\nUnable to create bitmap !!\n\n",
      "Unable to create bitmap !!\n" },
    { "no xmessage", "", "Nenalezeny zadne mapy !", "", "Nenalezeny zadne mapy !\n" },
};

TEST_F(BoxFixture, ShowsTheTextAsTheLibrarysBoxDoes)
{
    for (const AnswerCase& c : ANSWER_CASES)
    {
        SCOPED_TRACE(c.name);
        unlink((dir + "/xmessage").c_str());
        unlink((dir + "/args").c_str());
        if (c.standIn[0] != '\0')
            StandIn(c.standIn);
        else
            setenv("PATH", dir.c_str(), 1);
        EXPECT_EQ(ShownOnStdout(c.text), c.stdoutText);
        EXPECT_EQ(ReadFile(dir + "/args"), c.arguments);
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    }
}

// The box would otherwise hold the death test's pipe, and the test would wait
// for the box rather than for the game.
void BoxInheritsNoTestPipe()
{
    for (int fd = 3; fd < 1024; fd++)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void NoCore()
{
    struct rlimit none = { 0, 0 };
    setrlimit(RLIMIT_CORE, &none);
}

// A box that ignores what its parent ignored (here every leave signal, as
// from a parent that ignores SIGTERM) and waits.
const char* const STUBBORN_BOX = "trap '' TERM INT HUP QUIT; echo $$ >\"$BOX/pid.new\"; "
                                 "mv \"$BOX/pid.new\" \"$BOX/pid\"; exec sleep 60";

void SignalAtBox(int sig, bool hideProc)
{
    alarm(10);
    NoCore();
    BoxInheritsNoTestPipe();
    if (hideProc)
    {
        if (unshare(CLONE_NEWNS) != 0 || mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0
            || mount("none", "/proc", "tmpfs", 0, NULL) != 0)
            _exit(3);
    }
    note_inherited_signals();
    install_leave_signals();
    std::string pidPath = std::string(getenv("BOX")) + "/pid";
    std::thread([sig, pidPath] {
        struct stat st;
        while (stat(pidPath.c_str(), &st) != 0)
            usleep(10000);
        kill(getpid(), sig);
    }).detach();
    // As show_message does on an X display.
    leave_at_once(true);
    run_message_box("Unable to open ini file for write!!");
    _exit(0);
}

// Every signal at a box ends the game by it and the box with it, though the
// box ignores SIGTERM and though /proc shows nothing of the game's children.
// The dying child is forked from the test as it is, so that it uses the
// fixture's directory rather than making one of its own.
TEST_F(BoxFixture, SignalAtBoxEndsTheBoxThatIgnoresSignals)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    StandIn(STUBBORN_BOX);
    for (bool hideProc : { false, true })
    {
        if (hideProc && geteuid() != 0)
            continue;
        for (int sig : LEAVE_SIGNALS)
        {
            SCOPED_TRACE(std::string(strsignal(sig)) + (hideProc ? ", no /proc" : ""));
            unlink((dir + "/pid").c_str());
            EXPECT_EXIT(SignalAtBox(sig, hideProc), testing::KilledBySignal(sig), "");
            pid_t box = BoxPid();
            ASSERT_GT(box, 0);
            EXPECT_TRUE(GoneWithin(box, 2000)) << "box " << box << " outlived the game";
            kill(box, SIGKILL);
        }
    }
}

// The X server going away while a box shows closes the box too.
void DisplayLostAtBox()
{
    alarm(10);
    BoxInheritsNoTestPipe();
    note_inherited_signals();
    install_leave_signals();
    std::string pidPath = std::string(getenv("BOX")) + "/pid";
    std::thread([pidPath] {
        struct stat st;
        while (stat(pidPath.c_str(), &st) != 0)
            usleep(10000);
        leave_display_lost();
    }).detach();
    run_message_box("Chybny soubor sfx/menu.dat");
    _exit(0);
}

TEST_F(BoxFixture, DisplayLostAtBoxEndsTheBox)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    StandIn(STUBBORN_BOX);
    EXPECT_EXIT(DisplayLostAtBox(), testing::ExitedWithCode(1), "Lost the connection to the X display");
    pid_t box = BoxPid();
    ASSERT_GT(box, 0);
    EXPECT_TRUE(GoneWithin(box, 2000)) << "box " << box << " outlived the game";
    kill(box, SIGKILL);
}

// The X server going away while the settings are written lets the write end
// first, so that the old file or the whole new one stays.
void DisplayLostWhileWriting()
{
    alarm(10);
    note_inherited_signals();
    install_leave_signals();
    leave_at_once(false);
    settings_write_begins();
    std::thread([] { leave_display_lost(); }).detach();
    usleep(300000);
    fprintf(stderr, "written whole\n");
    settings_write_ends();
    sleep(5);
    _exit(0);
}

TEST(LeaveDisplayLostTest, WaitsForTheSettingsWriteThatHasBegun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DisplayLostWhileWriting(), testing::ExitedWithCode(1), "written whole");
}

// pid 1 of a pid namespace (a container's entry program): the kernel ignores
// the re-raised signal there, and the game must still end, with the status a
// shell shows for that signal, not go back to its waiting call.
int EndAsPidOne(int sig)
{
    if (unshare(CLONE_NEWPID) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0)
    {
        note_inherited_signals();
        install_leave_signals();
        int ends[2];
        if (pipe(ends) != 0)
            _exit(3);
        raise(sig);
        char byte;
        ssize_t got = read(ends[0], &byte, 1);
        _exit(got == 1 ? 4 : 5);
    }
    if (child < 0)
        return -1;
    int status = 0;
    for (int i = 0; i < 300; i++)
    {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return 99;
}

void ReportPidOneEnd(int sig)
{
    _exit(EndAsPidOne(sig) & 0xff);
}

TEST(LeaveSignalsTest, PidOneEndsWithTheSignalsStatus)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a pid namespace needs root";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : LEAVE_SIGNALS)
    {
        EXPECT_EXIT(ReportPidOneEnd(sig), testing::ExitedWithCode(128 + sig), "") << strsignal(sig);
    }
}

}  // namespace
