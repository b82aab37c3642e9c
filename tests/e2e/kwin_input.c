/* Types and moves the mouse through KDE's compositor's own virtual devices
 * (its fake input protocol), the path a player's keyboard and mouse take: the
 * compositor decides which window gets them. Reads the commands of
 * remote_input.py, one a line, and answers each with "done" (or "error: ...")
 * once the compositor has taken it:
 *   key NAME...        taps each key: a key name (Down, Return, space) or a
 *                      single lower-case letter or digit
 *   type TEXT          taps the keys of each character of TEXT
 *   hold NAME SECONDS  holds a key down that long
 *   move DX DY COUNT PAUSE  COUNT relative motions of DX,DY, PAUSE s apart
 *   place X Y          puts the pointer at X,Y of the output
 *   button CODE 1|0    presses or releases an evdev button (272 the left)
 * The compositor offers the protocol only to a program a desktop file names. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static const double TAP = 0.05;
static const double BETWEEN = 0.15;

static struct org_kde_kwin_fake_input* input;

/* Evdev codes: name, code. */
static const struct {
    const char* name;
    unsigned code;
} KEYS[] = {
    {"Escape", 1},  {"BackSpace", 14}, {"Tab", 15},    {"Return", 28},  {"Control_L", 29},
    {"Shift_L", 42}, {"space", 57},    {"F3", 61},     {"F5", 63},      {"F6", 64},
    {"Up", 103},    {"Left", 105},     {"Right", 106}, {"Down", 108},
};
/* The letter rows, from their first codes. */
static const struct {
    const char* letters;
    unsigned first;
} ROWS[] = {{"1234567890", 2}, {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

static void sleep_for(double seconds)
{
    struct timespec t;
    t.tv_sec = (time_t)seconds;
    t.tv_nsec = (long)((seconds - (double)t.tv_sec) * 1e9);
    nanosleep(&t, NULL);
}

/* 0 for a name no key has. */
static unsigned key_code(const char* name)
{
    size_t i;
    for (i = 0; i < sizeof(KEYS) / sizeof(KEYS[0]); i++)
        if (strcmp(KEYS[i].name, name) == 0)
            return KEYS[i].code;
    if (strlen(name) != 1)
        return 0;
    for (i = 0; i < sizeof(ROWS) / sizeof(ROWS[0]); i++) {
        const char* at = strchr(ROWS[i].letters, name[0]);
        if (at != NULL && name[0] != '\0')
            return ROWS[i].first + (unsigned)(at - ROWS[i].letters);
    }
    return 0;
}

static int press(struct wl_display* display, const char* name, double seconds)
{
    unsigned code = key_code(name);
    if (code == 0)
        return -1;
    org_kde_kwin_fake_input_keyboard_key(input, code, 1);
    wl_display_flush(display);
    sleep_for(seconds);
    org_kde_kwin_fake_input_keyboard_key(input, code, 0);
    wl_display_flush(display);
    return 0;
}

static int run(struct wl_display* display, char* line)
{
    char* word = strtok(line, " \n");
    if (strcmp(word, "key") == 0) {
        while ((word = strtok(NULL, " \n")) != NULL) {
            if (press(display, word, TAP) != 0)
                return -1;
            sleep_for(BETWEEN);
        }
    } else if (strcmp(word, "type") == 0) {
        char* c;
        char one[2] = {0, 0};
        for (c = word + strlen(word) + 1; *c != '\0' && *c != '\n'; c++) {
            one[0] = *c;
            if (press(display, *c == ' ' ? "space" : one, TAP) != 0)
                return -1;
            sleep_for(BETWEEN);
        }
    } else if (strcmp(word, "hold") == 0) {
        char* name = strtok(NULL, " \n");
        char* seconds = strtok(NULL, " \n");
        if (name == NULL || seconds == NULL)
            return -1;
        return press(display, name, atof(seconds));
    } else if (strcmp(word, "move") == 0) {
        char* dx = strtok(NULL, " \n");
        char* dy = strtok(NULL, " \n");
        char* count = strtok(NULL, " \n");
        char* pause = strtok(NULL, " \n");
        int i;
        if (pause == NULL)
            return -1;
        for (i = 0; i < atoi(count); i++) {
            org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_double(atof(dx)),
                                                   wl_fixed_from_double(atof(dy)));
            wl_display_flush(display);
            sleep_for(atof(pause));
        }
    } else if (strcmp(word, "place") == 0) {
        char* x = strtok(NULL, " \n");
        char* y = strtok(NULL, " \n");
        if (y == NULL)
            return -1;
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(atof(x)),
                                                        wl_fixed_from_double(atof(y)));
    } else if (strcmp(word, "button") == 0) {
        char* code = strtok(NULL, " \n");
        char* state = strtok(NULL, " \n");
        if (state == NULL)
            return -1;
        org_kde_kwin_fake_input_button(input, (unsigned)atoi(code), (unsigned)atoi(state));
    } else {
        return -1;
    }
    return 0;
}

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener REGISTRY = {global, global_remove};

int main(void)
{
    char line[512];
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &REGISTRY, NULL);
    wl_display_roundtrip(display);
    if (input == NULL) {
        fprintf(stderr, "the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "tarvo tests", "types for the end-to-end tests");
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    while (fgets(line, sizeof(line), stdin) != NULL) {
        if (strspn(line, " \n") == strlen(line))
            continue;
        if (run(display, line) != 0 || wl_display_roundtrip(display) < 0)
            printf("error: %s", line);
        else
            printf("done\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
