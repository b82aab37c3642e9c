#include "IniFile.h"

#include <cmath>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "GRUN.h"
#include "GSOLDIER.h"
#include "HScreen.h"
#include "platform/Leave.h"
#include "params.h"

IniData ini;
double turnsensitive = 10.0;

// The six blocks of the settings file. Reading and writing share them, so the
// comments (misspellings included) must stay exactly as they are.
static const char* const INI_BLOCK1 =
    " %d (bpp 8,15,16,24,34)\n %d (flipmode 0 , 1)\n %d (resolution 0 - 640*480, 1 - 320*240)\n %d (antialias 0, 1)\n";
static const char* const INI_BLOCK2 =
    " %d (effects 0,1)\n %d (screen effects 0,1)\n %d (menu effects 1,0)\n %d (menu fading effects 1,0)\n";
static const char* const INI_BLOCK3 =
    " %d (sound 0,1)\n %d (soundvolume 0..255)\n %d (music 0,1)\n %d (musicvolume 0..255)\n";
static const char* const INI_BLOCK4 =
    " %d (controls 0-keyboard, 1-keboarb & mouse)\n %d (dame speed 0-normal...10-slow)\n %f (mouse sen: good: 10.0)\n";
static const char* const INI_BLOCK5 =
    " %d (immortal for 1 sec 0,1)\n %d (cleaning after X deads good : 100, no celaning - 0)\n %d (show fps 1,0)\n";
static const char* const INI_BLOCK6_WRITE =
    " game setting\n %d %s %d %d %d %d %d %d %d\n";
// The name is read with a width that fits playername.
static const char* const INI_BLOCK6_READ =
    " game setting\n %d %59s %d %d %d %d %d %d %d\n";

static const char* const DEFAULT_NAME = "NAME";
static const int SHOWN_HOME_LEN = 60;    // of a HOME too long to be shown whole
static const int MAX_LINK_HOPS = 40;      // as the kernel allows
static const int GAMESPEED_MIN = -9;     // keeps the timer period at 1 ms or more
static const int GAMESPEED_MAX = 1000;
static const int AICOUNT_MAX = MAX_SOLDIERS - 1;
static const int LEVEL_MAX = 3;
static const int DAYNIGHT_MIN = 1;
static const int DAYNIGHT_MAX = 2;

// Builds "$HOME/.tarvo"; false when HOME is unset or the path does not fit.
static bool ini_path(char (&path)[PATH_MAX])
{
    const char* home = getenv("HOME");
    if (home == NULL)
        return false;
    int len = snprintf(path, sizeof(path), "%s/%s", home, ".tarvo");
    return len >= 0 && len < (int)sizeof(path);
}

// Why ini_path formed no path.
static void show_no_path()
{
    const char* home = getenv("HOME");
    if (home == NULL)
        show_message("Unable to open ini file for write!!\nHOME is not set\n");
    else
        show_message("Unable to open ini file for write!!\n%.*s...: %s\n", SHOWN_HOME_LEN, home,
                     strerror(ENAMETOOLONG));
}

static void ini_defaults()
{
    int killme = ini.killme;
    memset(&ini, 0, sizeof(ini));
    ini.bpp = 32;
    ini.sound = 1;
    ini.soundvolume = 255;
    ini.music = 1;
    ini.musicvolume = 255;
    ini.controls = 1;
    ini.playercharacter = 0;
    strcpy(ini.playername, DEFAULT_NAME);
    ini.mapnum = 1;
    ini.aicount = 10;
    ini.autorun = 1;
    ini.director = 1;
    ini.daynight = 1;
    ini.effects = 1;
    ini.screeneffects = 1;
    ini.menueffects = 1;
    ini.killme = killme;
    ini.flipmode = 1;
    ini.cleaning = 100;
    ini.resolution = 0;
    ini.antialias = 1;
    ini.immortal = 1;
    ini.showfps = 0;
    ini.menufading = 0;
    ini.mousesen = 10.0f;
    ini.levelmin = 0;
    ini.levelmax = 0;
    ini.gamespeed = 0;
}

// The game library's keyboard driver switches the C library to the player's
// locale; the file keeps the C locale's decimal point wherever it is written
// or read, so that a file moves between machines and languages unchanged.
static locale_t c_numbers()
{
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c_locale;
}

// Each scan stops at its first mismatch; the next one goes on from there.
// A field a scan did not reach, or could not convert, keeps what it held.
// A read error ends the reading: the C library would read on from wherever
// the file then is (its start, after a first read failed), and later blocks
// would take earlier lines' values.
static void ini_scan_blocks(FILE* f)
{
    fscanf(f, INI_BLOCK1, &ini.bpp, &ini.flipmode, &ini.resolution, &ini.antialias);
    if (ferror(f))
        return;
    fscanf(f, INI_BLOCK2, &ini.effects, &ini.screeneffects, &ini.menueffects, &ini.menufading);
    if (ferror(f))
        return;
    fscanf(f, INI_BLOCK3, &ini.sound, &ini.soundvolume, &ini.music, &ini.musicvolume);
    if (ferror(f))
        return;
    fscanf(f, INI_BLOCK4, &ini.controls, &ini.gamespeed, &ini.mousesen);
    if (ferror(f))
        return;
    fscanf(f, INI_BLOCK5, &ini.immortal, &ini.cleaning, &ini.showfps);
    if (ferror(f))
        return;
    fscanf(f, INI_BLOCK6_READ, &ini.playercharacter, ini.playername, &ini.mapnum,
           &ini.aicount, &ini.autorun, &ini.director, &ini.daynight,
           &ini.levelmin, &ini.levelmax);
}

static void ini_scan(FILE* f)
{
    locale_t previous = uselocale(c_numbers());
    ini_scan_blocks(f);
    uselocale(previous);
}

static int clamp_int(int value, int lo, int hi)
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}

// A hand-edited file may hold values that would index a table outside its rows.
static void ini_clamp()
{
    ini.playercharacter = clamp_int(ini.playercharacter, 0, CHARACTER_COUNT - 1);
    ini.aicount = clamp_int(ini.aicount, 0, AICOUNT_MAX);
    ini.levelmin = clamp_int(ini.levelmin, 0, LEVEL_MAX);
    ini.levelmax = clamp_int(ini.levelmax, 0, LEVEL_MAX);
    if (ini.levelmax < ini.levelmin)
        ini.levelmax = ini.levelmin;
    ini.gamespeed = clamp_int(ini.gamespeed, GAMESPEED_MIN, GAMESPEED_MAX);
    // Only 2 loads the night sprites, while the view takes every value but 1 as night.
    ini.daynight = clamp_int(ini.daynight, DAYNIGHT_MIN, DAYNIGHT_MAX);
}

static void ini_copy_into(GRun* run)
{
    if (ini.director != 0)
        run->view.director = true;
    if (ini.autorun != 0)
        run->autorun = true;
    if (ini.mapnum >= 1 && ini.mapnum <= run->mapcount)
        run->mapnum = ini.mapnum;
    else
        run->mapnum = 1;

    GSoldier& player = run->soldiers[0];
    snprintf(player.name, sizeof(player.name), "%s", ini.playername);
    player.character = ini.playercharacter;

    run->daynight = ini.daynight;
    run->dayeffects = ini.effects != 0 && ini.bpp != 8;
    run->nighteffects = ini.effects != 0;
    run->killme = ini.killme != 0;

    turnsensitive = ini.controls == 1 ? (double)ini.mousesen : 10.0;
    // A divisor that is not a number, or one so small that a tick's turn
    // is no longer a finite number, is as unusable as 0.
    if (turnsensitive == 0.0 || !std::isfinite(turnsensitive) || fabs(turnsensitive) < 0.01)
        turnsensitive = 10.0;

    hscreen.fadeEnabled = ini.screeneffects != 0;
    hscreen.antiAlias = ini.antialias != 0;
    hscreen.showFps = ini.showfps != 0;
}

int load_inifile(GRun* run)
{
    char path[PATH_MAX];
    FILE* f = ini_path(path) ? fopen(path, "rt") : NULL;
    load_inifile_from(run, f);
    if (f != NULL)
        fclose(f);
    return 1;
}

void load_inifile_from(GRun* run, FILE* f)
{
    // An empty file, or one cut short, keeps the defaults for what it lacks.
    ini_defaults();
    if (f != NULL)
        ini_scan(f);
    ini_clamp();
    ini_copy_into(run);
}

// Follows ~/.tarvo through symbolic links to the file they name, existing or
// not, so that replacing that file keeps the links.
static bool follow_links(const char* path, char* out, size_t size)
{
    if (snprintf(out, size, "%s", path) >= (int)size)
    {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int i = 0; i < MAX_LINK_HOPS; i++)
    {
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char link[PATH_MAX];
        ssize_t n = readlink(out, link, sizeof(link) - 1);
        if (n < 0)
            return false;
        link[n] = '\0';
        char next[PATH_MAX];
        const char* slash = strrchr(out, '/');
        int len;
        if (link[0] == '/' || slash == NULL)
            len = snprintf(next, sizeof(next), "%s", link);
        else
            len = snprintf(next, sizeof(next), "%.*s/%s", (int)(slash - out), out, link);
        if (len < 0 || len >= (int)sizeof(next) || snprintf(out, size, "%s", next) >= (int)size)
        {
            errno = ENAMETOOLONG;
            return false;
        }
    }
    errno = ELOOP;
    return false;
}

// Names that by themselves tell nothing of the file. Security labels belong
// to the system, which labels a new file itself. The NFSv4 client lists
// system.nfs4_acl on every file of a server with ACLs, whether anyone gave the
// file one or not, and the server gives a new file the directory's inherited
// entries; its _dacl and _sacl forms are the same list. Every other name counts
// (an access or default POSIX ACL, user. and trusted. attributes, names not
// known here), so that nothing the player set up is lost.
static const char* const IGNORED_ATTRIBUTE_PREFIXES[] = { "security." };
static const char* const IGNORED_ATTRIBUTE_NAMES[] = {
    "system.nfs4_acl",
    "system.nfs4_dacl",
    "system.nfs4_sacl",
};

static bool ignored_attribute(const char* name, size_t length)
{
    for (const char* prefix : IGNORED_ATTRIBUTE_PREFIXES)
        if (length >= strlen(prefix) && strncmp(name, prefix, strlen(prefix)) == 0)
            return true;
    for (const char* ignored : IGNORED_ATTRIBUTE_NAMES)
        if (length == strlen(ignored) && strncmp(name, ignored, length) == 0)
            return true;
    return false;
}

bool attributes_of_its_own(const char* names, size_t size)
{
    for (size_t at = 0; at < size;)
    {
        size_t length = strnlen(names + at, size - at);
        if (length > 0 && !ignored_attribute(names + at, length))
            return true;
        at += length + 1;
    }
    return false;
}

// An access ACL or an attribute of the player's would not come along to a new
// file.
static bool carries_attributes(const char* target)
{
    ssize_t size = listxattr(target, NULL, 0);
    if (size <= 0)
        return size < 0 && errno != ENOTSUP;
    std::vector<char> names(size);
    size = listxattr(target, names.data(), names.size());
    if (size < 0)
        return true;
    return attributes_of_its_own(names.data(), (size_t)size);
}

// A file may be swapped for a new one only when nothing the player set up
// goes with the old one: a device or a FIFO, a second hard link, a file the
// player may not write (frozen on purpose), or one with an ACL or attributes
// of its own is written where it is.
static bool may_replace(const char* target, struct stat* old, bool* exists)
{
    *exists = stat(target, old) == 0;
    if (!*exists)
        return errno == ENOENT;
    return S_ISREG(old->st_mode) && old->st_nlink == 1 && access(target, W_OK) == 0
           && !carries_attributes(target);
}

// The mode the file had, or the one fopen would give a new file.
static mode_t settings_mode(const struct stat* old)
{
    if (old != NULL)
        return old->st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Nothing between two blanks would make the next start read the map number
// as the name, so an empty name goes into the file as the default one.
static const char* name_to_write()
{
    return ini.playername[0] != '\0' ? ini.playername : DEFAULT_NAME;
}

static bool write_blocks(FILE* f)
{
    locale_t previous = uselocale(c_numbers());
    bool written =
        fprintf(f, INI_BLOCK1, ini.bpp, ini.flipmode, ini.resolution, ini.antialias) >= 0
        && fprintf(f, INI_BLOCK2, ini.effects, ini.screeneffects, ini.menueffects, ini.menufading) >= 0
        && fprintf(f, INI_BLOCK3, ini.sound, ini.soundvolume, ini.music, ini.musicvolume) >= 0
        && fprintf(f, INI_BLOCK4, ini.controls, ini.gamespeed, (double)ini.mousesen) >= 0
        && fprintf(f, INI_BLOCK5, ini.immortal, ini.cleaning, ini.showfps) >= 0
        && fprintf(f, INI_BLOCK6_WRITE, ini.playercharacter, name_to_write(), ini.mapnum,
                   ini.aicount, ini.autorun, ini.director, ini.daynight,
                   ini.levelmin, ini.levelmax) >= 0;
    uselocale(previous);
    return written;
}

// The whole file as text, made in memory before any file is touched; false
// (errno set) when there is no memory for it.
static bool settings_text(std::string* text)
{
    char* bytes = NULL;
    size_t size = 0;
    FILE* f = open_memstream(&bytes, &size);
    if (f == NULL)
        return false;
    bool made = write_blocks(f);
    int cause = errno;
    made = fclose(f) == 0 && made;
    if (made)
        text->assign(bytes, size);
    else if (cause != 0)
        errno = cause;
    free(bytes);
    return made;
}

// Some file systems, and every device and FIFO, have nothing to sync and say so.
static bool synced(int fd)
{
    return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// Writes the bytes at offset at; on failure errno holds the cause.
static bool write_at(int fd, const char* bytes, size_t size, off_t at)
{
    while (size > 0)
    {
        ssize_t n = pwrite(fd, bytes, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= (size_t)n;
        at += n;
    }
    return true;
}

// The file's bytes from its start to its end.
static bool read_whole(int fd, std::string* bytes)
{
    char block[4096];
    for (off_t at = 0;;)
    {
        ssize_t n = pread(fd, block, sizeof(block), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(block, (size_t)n);
        at += n;
    }
}

// Writes the text to a stream and closes it; on failure errno holds the
// first cause.
static bool write_and_close(FILE* f, const std::string& text)
{
    bool done = fwrite(text.data(), 1, text.size(), f) == text.size() && fflush(f) == 0
                && synced(fileno(f));
    int cause = errno;
    if (fclose(f) != 0 && done)
        return false;
    errno = cause;
    return done;
}

// Closes fd; on failure errno holds the first cause.
static bool close_after(int fd, bool done)
{
    int cause = errno;
    if (close(fd) != 0 && done)
        return false;
    errno = cause;
    return done;
}

// Why a temporary file beside the settings cannot be made or put in place
// when the place, not the disk, refuses it: the settings file itself may
// still be writable where it is.
static const int PLACE_REFUSALS[] = { EACCES, EPERM, EROFS, EBUSY, EXDEV, ENAMETOOLONG };

static bool place_refuses(int cause)
{
    for (int refusal : PLACE_REFUSALS)
        if (cause == refusal)
            return true;
    return false;
}

enum Replaced
{
    REPLACED,
    NOT_WRITTEN,   // errno says why
    WRITE_IN_PLACE,
};

// Removes the temporary file (and closes fd unless it is -1), keeping errno.
static Replaced drop_temp(const char* temp, int fd, Replaced outcome)
{
    int cause = errno;
    if (fd >= 0)
        close(fd);
    unlink(temp);
    errno = cause;
    return outcome;
}

// The new contents go to a file beside the old one and replace it only once
// they are all on disk: a full disk or a quota leaves the old file as it was.
// old is the file being replaced, or NULL when there is none yet.
static Replaced replace_settings(const char* target, const struct stat* old, const std::string& text)
{
    char temp[PATH_MAX];
    if (snprintf(temp, sizeof(temp), "%s.XXXXXX", target) >= (int)sizeof(temp))
        return WRITE_IN_PLACE;
    int fd = mkstemp(temp);
    if (fd < 0)
        return place_refuses(errno) ? WRITE_IN_PLACE : NOT_WRITTEN;
    // Only root may give a file to another owner, or to a group the player
    // is not in; such a file is written in place, which keeps both.
    if (old != NULL && fchown(fd, old->st_uid, old->st_gid) != 0)
        return drop_temp(temp, fd, WRITE_IN_PLACE);
    if (fchmod(fd, settings_mode(old)) != 0 || !write_at(fd, text.data(), text.size(), 0) || !synced(fd))
        return drop_temp(temp, fd, NOT_WRITTEN);
    if (!close_after(fd, true))
        return drop_temp(temp, -1, NOT_WRITTEN);
    if (rename(temp, target) != 0)
        return drop_temp(temp, -1, place_refuses(errno) ? WRITE_IN_PLACE : NOT_WRITTEN);
    return REPLACED;
}

// A regular file is never emptied first: the text goes over the old bytes
// from the start, then the file is cut to the text's length and synced. When
// a step fails (a full disk, a spent quota, a network server refusing at the
// sync) the old bytes go back over it and the old length with them, which
// needs no new room while the file has not been cut; so a shorter text is
// synced before the cut as well. errno keeps the first cause.
static bool write_over(int fd, const std::string& text)
{
    std::string old;
    if (!read_whole(fd, &old))
        return false;
    bool shorter = text.size() < old.size();
    if (write_at(fd, text.data(), text.size(), 0) && (!shorter || synced(fd))
        && ftruncate(fd, (off_t)text.size()) == 0 && synced(fd))
        return true;
    int cause = errno;
    if (write_at(fd, old.data(), old.size(), 0) && ftruncate(fd, (off_t)old.size()) == 0)
        synced(fd);
    errno = cause;
    return false;
}

// Opens the path itself, as the kernel resolves it, and truncates it. A FIFO
// waits for a reader, perhaps for good; a signal there ends the game at once,
// since no file of the player's can be left half written. A FIFO whose reader
// has gone fails the write with EPIPE rather than ending the game by SIGPIPE;
// the signal is ignored only meanwhile, so that no child inherits that.
static bool write_stream(const char* path, const std::string& text)
{
    struct stat st;
    bool fifo = stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
    bool was = fifo ? leave_at_once(true) : false;
    struct sigaction ignore, pipe_action;
    memset(&ignore, 0, sizeof(ignore));
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &pipe_action);
    FILE* f = fopen(path, "w");
    bool written = f != NULL && write_and_close(f, text);
    sigaction(SIGPIPE, &pipe_action, NULL);
    if (fifo)
        leave_at_once(was);
    return written;
}

// The path itself, as the kernel resolves it: a regular file is written over
// (write_over); a device, a FIFO, a file not there yet, and a file the player
// may write but not read (whose old bytes could not be put back, and which the
// game cannot read either) are opened as a stream that truncates them.
static bool write_in_place(const char* path, const std::string& text)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode))
    {
        int fd = open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno != EACCES)
            return false;
        if (fd >= 0)
        {
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
                return close_after(fd, write_over(fd, text));
            close(fd);
        }
    }
    return write_stream(path, text);
}

static bool write_settings(const char* path)
{
    std::string text;
    if (!settings_text(&text))
        return false;
    char target[PATH_MAX];
    struct stat old;
    bool exists;
    if (follow_links(path, target, sizeof(target)) && may_replace(target, &old, &exists))
    {
        Replaced outcome = replace_settings(target, exists ? &old : NULL, text);
        if (outcome != WRITE_IN_PLACE)
            return outcome == REPLACED;
    }
    return write_in_place(path, text);
}

void save_inifile(GRun* run)
{
    const GSoldier& player = run->soldiers[0];
    snprintf(ini.playername, sizeof(ini.playername), "%s", player.name);
    ini.playercharacter = player.character;
    ini.mapnum = run->mapnum;
    ini.daynight = run->daynight;
    ini.killme = run->killme;

    char path[PATH_MAX];
    if (!ini_path(path))
    {
        show_no_path();
        return;
    }
    settings_write_begins();
    bool written = write_settings(path);
    settings_write_ends();
    if (!written)
        show_message("Unable to open ini file for write!!\n%s: %s\n", path, strerror(errno));
}
