/*
 * Checks that describe_display_error writes an X error the way Xlib's default handler prints it:
 * the error name with its meaning, the major opcode with the request or extension name, and the
 * minor opcode where the cases expect one. Each case builds an XErrorEvent on the live display and
 * compares the text. note_display_extensions runs first, and the MIT-SHM case expects the
 * extension's name, so the opcode must be queried from the server.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/DisplayErrors.h"
#include "platform/LibraryX.h"

namespace {

struct ErrorCase
{
    int request;
    int minor;
    int error;
    const char* text;
};

// Xvfb has the shared memory extension; its opcode is read from the server.
const int SHM = -1;

const ErrorCase errorCases[] = {
    // request | minor | error | what the lines say
    { 2, 0, BadWindow,
      "Error from the X display: BadWindow (invalid Window parameter)\n"
      "  Major opcode of failed request:  2 (X_ChangeWindowAttributes)\n" },
    { SHM, 1, BadAccess,
      "Error from the X display: BadAccess (attempt to access private resource denied)\n"
      "  Major opcode of failed request:  SHM (MIT-SHM)\n"
      "  Minor opcode of failed request:  1 (X_ShmAttach)\n" },
    { 250, 3, BadImplementation,
      "Error from the X display: BadImplementation (server does not implement operation)\n"
      "  Major opcode of failed request:  250\n"
      "  Minor opcode of failed request:  3\n" },
};

TEST(DisplayErrorsTest, NamesTheErrorAndTheRequestAsXlibDoes)
{
    ASSERT_TRUE(on_x_display());
    note_display_extensions();
    int shm, event_base, error_base;
    ASSERT_TRUE(XQueryExtension(_xwin.display, "MIT-SHM", &shm, &event_base, &error_base));
    for (const ErrorCase& c : errorCases)
    {
        XErrorEvent error = {};
        error.type = 0;
        error.display = _xwin.display;
        // The SHM marker (-1) is replaced by the opcode the server reported.
        error.request_code = c.request == SHM ? shm : c.request;
        error.minor_code = c.minor;
        error.error_code = c.error;
        char line[512];
        describe_display_error(_xwin.display, &error, line, sizeof(line));
        std::string expected = c.text;
        // The three letters "SHM" become the number: if the server answers 130, "SHM (MIT-SHM)"
        // becomes "130 (MIT-SHM)".
        size_t at = expected.find("SHM (");
        if (at != std::string::npos)
            expected.replace(at, 3, std::to_string(shm));
        EXPECT_EQ(expected, line) << "request " << (int)error.request_code;
    }
}

} // namespace
