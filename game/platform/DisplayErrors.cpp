/*
 * Noting the server's extensions once the library has opened the display lets an X error name the
 * request it came from. note_display_extensions fills a table of major opcodes and names.
 * describe_display_error then writes Xlib's error text and looks up the request: core requests by
 * number, extension requests by the noted name and minor opcode, and unknown ones by their numbers
 * alone.
 */
#include "DisplayErrors.h"

#include <stdio.h>

#include "LibraryX.h"

// The extensions' names by their major opcodes, noted while the game starts:
// Xlib keeps its own list out of reach, and asking the server from the error
// handler would wait on the connection the error came from.
struct ExtensionName
{
    int major;
    char name[32];
};
// Extensions past the 64th are not noted, so their errors show only numbers.
static const int MAX_EXTENSIONS = 64;
static ExtensionName extension_names[MAX_EXTENSIONS];
static int extension_count = 0;

void note_display_extensions()
{
    // A second call, once any extension is noted, does nothing.
    if (!on_x_display() || extension_count > 0)
        return;
    int count = 0;
    char** names = XListExtensions(_xwin.display, &count);
    for (int i = 0; i < count && extension_count < MAX_EXTENSIONS; i++)
    {
        int major, event_base, error_base;
        if (!XQueryExtension(_xwin.display, names[i], &major, &event_base, &error_base))
            continue;
        ExtensionName& e = extension_names[extension_count++];
        e.major = major;
        // Names longer than 31 characters are cut short.
        snprintf(e.name, sizeof(e.name), "%s", names[i]);
    }
    if (names != NULL)
        XFreeExtensionList(names);
}

static const char* extension_name(int major)
{
    for (int i = 0; i < extension_count; i++)
        if (extension_names[i].major == major)
            return extension_names[i].name;
    return NULL;
}

void describe_display_error(Display* display, const XErrorEvent* error, char* line, size_t size)
{
    char what[128], request[128] = "", key[64];
    XGetErrorText(display, error->error_code, what, sizeof(what));
    int used = snprintf(line, size, "Error from the X display: %s\n", what);
    // When even the first line does not fit, the buffer keeps it cut short and nothing more is
    // added.
    if (used < 0 || (size_t)used >= size)
        return;
    // Core requests have major opcodes below 128, and their key is the plain number: 12 gives
    // "12".
    if (error->request_code < 128)
    {
        snprintf(key, sizeof(key), "%d", error->request_code);
        // An opcode missing from the database gives an empty name, printed as "()".
        XGetErrorDatabaseText(display, "XRequest", key, "", request, sizeof(request));
        snprintf(line + used, size - used, "  Major opcode of failed request:  %d (%s)\n",
                 error->request_code, request);
        return;
    }
    const char* extension = extension_name(error->request_code);
    if (extension == NULL)
    {
        snprintf(line + used, size - used,
                 "  Major opcode of failed request:  %d\n  Minor opcode of failed request:  %d\n",
                 error->request_code, error->minor_code);
        return;
    }
    // Extension requests are keyed by name and minor opcode: "NAME" with minor 3 gives "NAME.3".
    snprintf(key, sizeof(key), "%s.%d", extension, error->minor_code);
    XGetErrorDatabaseText(display, "XRequest", key, "", request, sizeof(request));
    snprintf(line + used, size - used,
             "  Major opcode of failed request:  %d (%s)\n  Minor opcode of failed request:  %d (%s)\n",
             error->request_code, extension, error->minor_code, request);
}
