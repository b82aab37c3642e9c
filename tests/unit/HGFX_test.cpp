/*
 * Tests for the picture loaders hload_bitmap and hload_shadow_bitmap, and for hprepare_pal. The
 * Loaders fixture gives each case a fresh temporary working directory, installs the screen manager
 * and sets 32-bit colour with total conversion. Cases save small pictures with save_bitmap, then
 * check the size, depth, pixels and messages of the load. The data-place cases run the loader in a
 * forked child that mounts empty tmpfs over /usr/local/share and /usr/share inside a private mount
 * namespace. This tests the lookup order of working directory, /usr/local/share/tarvo and
 * /usr/share/tarvo without touching the real directories.
 */
#include "HGFX.h"
#include "HScreen.h"
#include "Hload_JPG.h"
#include "jpeg_fixture.h"
#include "library_setup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using setup::MemoryScreen;

using setup::captured_messages;

// Every case runs in its own empty working directory.
class Loaders : public ::testing::Test
{
protected:
    // Temporary directory made by mkdtemp and removed with its contents in TearDown.
    std::string dir;
    // Working directory before the case, restored in TearDown before the temporary one is removed.
    char savedCwd[4096];

    void SetUp() override
    {
        ASSERT_NE(nullptr, getcwd(savedCwd, sizeof(savedCwd)));
        // mkdtemp replaces the six Xs in place, so the template must be a writable array.
        char tmpl[] = "/tmp/tarvo_gfx_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(0, chdir(dir.c_str()));
        hscreen.Install();
        set_color_depth(32);
        set_color_conversion(COLORCONV_TOTAL);
    }
    void TearDown() override
    {
        // Leaves the temporary directory first, since the next step deletes it.
        ASSERT_EQ(0, chdir(savedCwd));
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }

    // Saves a w by h picture of one colour made at the given depth, in the format save_bitmap
    // picks from the name's extension. Callers use 24 bits, where a null palette is enough.
    void save_solid(const char* name, int depth, int r, int g, int b, int w = 4, int h = 3)
    {
        BITMAP* bmp = create_bitmap_ex(depth, w, h);
        clear_to_color(bmp, makecol_depth(depth, r, g, b));
        ASSERT_EQ(0, save_bitmap(name, bmp, NULL));
        destroy_bitmap(bmp);
    }
};

} // namespace

TEST_F(Loaders, PictureInTheWorkingDirectoryIsTakenFirst)
{
    // Saved at 24 bits but loaded under 32-bit colour with total conversion. The picture must
    // therefore come back at 32 bits, with the pixel equal to makecol at that depth.
    save_solid("pic.bmp", 24, 10, 200, 30, 5, 2);
    BITMAP* b = nullptr;
    std::string out = captured_messages([&] { b = hload_bitmap("pic.bmp"); });
    ASSERT_NE(nullptr, b);
    // A successful load from the working directory prints nothing.
    EXPECT_EQ("", out);
    EXPECT_EQ(5, b->w);
    EXPECT_EQ(2, b->h);
    EXPECT_EQ(32, bitmap_color_depth(b));
    EXPECT_EQ(makecol(10, 200, 30), getpixel(b, 4, 1));
    destroy_bitmap(b);
}

TEST_F(Loaders, MissingPictureIsNullWithoutAMessage)
{
    for (auto load : { hload_bitmap, hload_shadow_bitmap }) {
        // The non-null start proves that the loader itself returned null.
        BITMAP* b = (BITMAP*)1;
        std::string out = captured_messages([&] { b = load("nothere.bmp"); });
        EXPECT_EQ(nullptr, b);
        // A missing .bmp gives no message, unlike the .jpg in the next case.
        EXPECT_EQ("", out);
    }
}

TEST_F(Loaders, MissingJpegIsTriedInTheThreePlacesInOrder)
{
    for (auto load : { hload_bitmap, hload_shadow_bitmap }) {
        BITMAP* b = (BITMAP*)1;
        std::string out = captured_messages([&] { b = load("maps/map77.jpg"); });
        EXPECT_EQ(nullptr, b);
        // One message for each place tried, the working directory first and then the two data
        // places, with nothing between them in the captured text.
        EXPECT_EQ("Error reading file maps/map77.jpg"
                  "Error reading file /usr/local/share/tarvo/maps/map77.jpg"
                  "Error reading file /usr/share/tarvo/maps/map77.jpg",
                  out);
    }
}

TEST_F(Loaders, NameTooLongForADataPlaceIsNotLookedUpThere)
{
    struct LengthCase
    {
        int length;     // of the whole name, ".jpg" included
        int messages;   // places tried
    };
    // "/usr/local/share/tarvo/" is 23 characters, "/usr/share/tarvo/" 17; 255 fit.
    const LengthCase cases[] = { { 232, 3 }, { 233, 2 }, { 238, 2 }, { 239, 1 }, { 250, 1 }, { 4000, 1 } };
    for (const LengthCase& c : cases) {
        std::string name(c.length - 4, 'a');
        name += ".jpg";
        BITMAP* b = (BITMAP*)1;
        std::string out = captured_messages([&] { b = hload_bitmap(name.c_str()); });
        EXPECT_EQ(nullptr, b);
        int count = 0;
        // Counts messages by searching again from one past each match.
        for (size_t at = out.find("Error reading file"); at != std::string::npos; at = out.find("Error reading file", at + 1))
            count++;
        EXPECT_EQ(c.messages, count) << "name of " << c.length;
    }
}

namespace {

// What a data place holds of the picture asked for.
enum Held { NOTHING, WHOLE, DAMAGED };

struct PlacesCase
{
    const char* what;
    Held here, local, shared; // working directory, /usr/local/share/tarvo, /usr/share/tarvo
    int width;                // of the picture loaded, 0 for none
    const char* messages;     // each one followed by a newline
};

// Index i follows the here, local, shared order of PlacesCase. It also sets the width 4 + i of a
// whole picture written there.
const char* const PLACE_DIRS[] = { ".", "/usr/local/share/tarvo", "/usr/share/tarvo" };

// Filled inside each forked child, which clears its copy before loading.
std::string place_messages;

// Installed as hjpg_message in the child so each loader message is recorded with a newline after
// it.
void KeepMessage(const char* text)
{
    place_messages += text;
    place_messages += "\n";
}

// Opens an existing file without O_CREAT, as the /proc/self files need. Succeeds only if the whole
// text goes out in one write.
bool write_text(const char* path, const std::string& text)
{
    int fd = open(path, O_WRONLY);
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == (ssize_t)text.size();
    if (fd >= 0)
        close(fd);
    return ok;
}

// A mount namespace of the process's own, inside a user namespace for
// anyone but root.
bool own_mount_namespace()
{
    // When a plain mount namespace is refused, a new user namespace is made that maps uid and gid
    // 0 to the caller's own ids. setgroups must be denied before gid_map can be written.
    if (unshare(CLONE_NEWNS) != 0) {
        std::string uid = "0 " + std::to_string(geteuid()) + " 1";
        std::string gid = "0 " + std::to_string(getegid()) + " 1";
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write_text("/proc/self/setgroups", "deny")
            || !write_text("/proc/self/uid_map", uid) || !write_text("/proc/self/gid_map", gid))
            return false;
    }
    // Makes every mount private, recursively, so the tmpfs mounts made later stay out of the
    // parent's namespace.
    return mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) == 0;
}

// Empty data places, then what the case puts in each;
// a whole picture in place i is 4 + i pixels wide.
bool arrange_places(const PlacesCase& c, const char* name)
{
    // tmpfs over both share directories hides anything installed there and leaves both data places
    // empty.
    for (const char* share : { "/usr/local/share", "/usr/share" })
        if (mount("tmpfs", share, "tmpfs", 0, NULL) != 0)
            return false;
    const Held held[] = { c.here, c.local, c.shared };
    for (int i = 0; i < 3; i++) {
        if (held[i] == NOTHING)
            continue;
        std::string path = std::string(PLACE_DIRS[i]) + "/" + name;
        // Creates the picture's directory under the place; dirname runs inside the shell.
        if (system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()) != 0)
            return false;
        // A whole picture is a valid JPEG 4 + i pixels wide, so the width loaded tells where it
        // came from. The widths are 4 for the working directory, 5 for /usr/local/share/tarvo and
        // 6 for /usr/share/tarvo.
        if (held[i] == WHOLE && !setup::write_jpeg(path, 4 + i, 2, 3, setup::solid(4 + i, 2, { 200, 40, 40 })))
            return false;
        // A damaged picture is plain text, which the decoder rejects with its own message.
        if (held[i] == DAMAGED && system(("echo 'this is not a picture' >'" + path + "'").c_str()) != 0)
            return false;
    }
    return true;
}

// Runs the loader in a child with data places of its own; returns the width
// it loaded (0 for none) and puts the messages it would have shown in
// *messages, or returns -1 where no mount namespace may be had.
int load_in_places(const PlacesCase& c, BITMAP* (*load)(const char*), std::string* messages)
{
    // Return values are -1 when no namespace can be had and -2 when the parent could not start or
    // finish the case; anything else is the width.
    const char* name = "maps/map5.jpg";
    int out[2];
    // The working directory is not under tmpfs and is shared by the children. Without this, a
    // picture one case left there would be found by the next.
    if (system("rm -rf maps") != 0 || pipe(out) != 0)
        return -2;
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        // Exit code 77 tells the parent that namespaces are unavailable, apart from 3 for a
        // failure to arrange the places or report.
        if (!own_mount_namespace())
            _exit(77);
        if (!arrange_places(c, name))
            _exit(3);
        place_messages.clear();
        hjpg_message = KeepMessage;
        BITMAP* b = load(name);
        // The report holds the width on its first line, followed by the messages, each ending in a
        // newline.
        std::string report = std::to_string(b ? b->w : 0) + "\n" + place_messages;
        // _exit skips atexit handlers and stdio flushing in the child's copy of the process.
        _exit(write(out[1], report.data(), report.size()) == (ssize_t)report.size() ? 0 : 3);
    }
    close(out[1]);
    std::string report;
    char buf[512];
    // Reads until end of file. That arrives once the child exits, because the parent closed its
    // own write end first.
    for (ssize_t n; (n = read(out[0], buf, sizeof(buf))) > 0;)
        report.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the case could not be run (status " << status << ")";
        return -2;
    }
    // Everything after the first newline is the messages; the width is parsed from the text before
    // it.
    size_t line = report.find('\n');
    *messages = report.substr(line + 1);
    return atoi(report.substr(0, line).c_str());
}

} // namespace

// A picture that a later place holds is found there without a message about
// the places before it; one that no place holds gives every place's message,
// and a damaged one the decoder's.
TEST_F(Loaders, PictureIsLookedForInTheDataPlaces)
{
    // Message the decoder gives for the text file that arrange_places writes.
    const char* const decoder = "Not a JPEG file: starts with 0x74 0x68\n";
    const std::string nowhere = "Error reading file maps/map5.jpg\n"
                                "Error reading file /usr/local/share/tarvo/maps/map5.jpg\n"
                                "Error reading file /usr/share/tarvo/maps/map5.jpg\n";
    // Width 0 means no picture. A damaged picture in the working directory still falls through to
    // the whole one in /usr/share/tarvo and leaves only the decoder's message.
    const PlacesCase cases[] = {
        { "in the working directory", WHOLE, WHOLE, WHOLE, 4, "" },
        { "only in /usr/local/share/tarvo", NOTHING, WHOLE, NOTHING, 5, "" },
        { "only in /usr/share/tarvo", NOTHING, NOTHING, WHOLE, 6, "" },
        { "in both later places", NOTHING, WHOLE, WHOLE, 5, "" },
        { "nowhere", NOTHING, NOTHING, NOTHING, 0, nowhere.c_str() },
        { "damaged here, whole in /usr/share/tarvo", DAMAGED, NOTHING, WHOLE, 6, decoder },
        { "damaged in /usr/local/share/tarvo only", NOTHING, DAMAGED, NOTHING, 0, decoder },
    };
    for (auto load : { hload_bitmap, hload_shadow_bitmap })
        for (const PlacesCase& c : cases) {
            SCOPED_TRACE(c.what);
            std::string messages;
            int width = load_in_places(c, load, &messages);
            if (width == -1)
                GTEST_SKIP() << "no mount namespace for data places of the test's own";
            EXPECT_EQ(c.width, width);
            EXPECT_EQ(c.messages, messages);
        }
}

// The file's palette puts red at 1, green at 2 and magenta at 5. The screen palette holds the same
// colours at 10, 20 and 0 with grey elsewhere, so each index can only be remapped by colour.
TEST_F(Loaders, EightBitPicturesAreRemappedToTheScreenPalette)
{
    PALETTE filePal;
    for (int i = 0; i < 256; i++)
        filePal[i] = { 0, 0, 0, 0 };
    filePal[1] = { 62, 0, 0, 0 };
    filePal[2] = { 0, 62, 0, 0 };
    filePal[5] = { 63, 0, 63, 0 };
    BITMAP* pic = create_bitmap_ex(8, 3, 1);
    pic->line[0][0] = 1;
    pic->line[0][1] = 2;
    pic->line[0][2] = 5;
    ASSERT_EQ(0, save_bitmap("pal.bmp", pic, filePal));
    destroy_bitmap(pic);

    PALETTE screenPal;
    for (int i = 0; i < 256; i++)
        screenPal[i] = { 20, 20, 20, 0 };
    screenPal[0] = { 63, 0, 63, 0 };
    screenPal[10] = { 62, 0, 0, 0 };
    screenPal[20] = { 0, 62, 0, 0 };
    setup::EightBitColours colours(screenPal);
    {
        MemoryScreen ms(8);
        BITMAP* b = hload_bitmap("pal.bmp");
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(8, bitmap_color_depth(b));
        // With an 8-bit screen the picture stays at 8 bits, and each index maps to the screen
        // entry of the same colour: 1 to 10, 2 to 20 and 5 to 0.
        EXPECT_EQ(10, b->line[0][0]);
        EXPECT_EQ(20, b->line[0][1]);
        EXPECT_EQ(0, b->line[0][2]);
        destroy_bitmap(b);
    }
}

TEST_F(Loaders, ShadowMapTakesTheRedChannel)
{
    struct ShadowCase
    {
        int r, g, b;
        int level;
    };
    // At 24 and 32 bits, every pixel of the shadow map must equal the source's red channel,
    // whatever green and blue hold.
    const ShadowCase cases[] = {
        { 255, 255, 255, 255 },
        { 0, 0, 255, 0 },
        { 100, 50, 200, 100 },
        { 0, 255, 0, 0 },
    };
    for (int depth : { 24, 32 })
        for (const ShadowCase& c : cases) {
            MemoryScreen ms(depth);
            // Total conversion is set again after the MemoryScreen is made and before each save
            // and load.
            set_color_conversion(COLORCONV_TOTAL);
            save_solid("mask.bmp", 24, c.r, c.g, c.b, 6, 5);
            BITMAP* b = hload_shadow_bitmap("mask.bmp");
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(8, bitmap_color_depth(b));
            EXPECT_EQ(6, b->w);
            EXPECT_EQ(5, b->h);
            for (int y = 0; y < 5; y++)
                for (int x = 0; x < 6; x++)
                    ASSERT_EQ(c.level, b->line[y][x]) << "depth " << depth << " colour " << c.r << "," << c.g << "," << c.b;
            destroy_bitmap(b);
        }
}

TEST_F(Loaders, ShadowMapInEightBitColourIsThePictureAsLoaded)
{
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i] = { (unsigned char)(i / 4), (unsigned char)(i / 4), (unsigned char)(i / 4), 0 };
    BITMAP* pic = create_bitmap_ex(8, 2, 2);
    clear_to_color(pic, 77);
    ASSERT_EQ(0, save_bitmap("m8.bmp", pic, pal));
    destroy_bitmap(pic);
    MemoryScreen ms(8);
    BITMAP* b = hload_shadow_bitmap("m8.bmp");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(8, bitmap_color_depth(b));
    // At 8 bits the saved index 77 comes back unchanged, not a level taken from its palette entry
    // (19 in each channel).
    EXPECT_EQ(77, b->line[1][1]);
    destroy_bitmap(b);
}

TEST(HGFXPalette, MaskColourGoesToEntryZeroOnly)
{
    PALETTE p;
    for (int i = 0; i < 256; i++)
        p[i] = { (unsigned char)(i % 64), (unsigned char)((i * 3) % 64), (unsigned char)((i * 7) % 64), 0 };
    p[0] = { 1, 2, 3, 0 };
    p[7] = { 63, 0, 63, 0 };
    p[254] = { 63, 0, 63, 0 };
    p[255] = { 63, 0, 63, 0 };
    set_palette(p);

    // hprepare_pal works on the current palette. Entry 0 becomes (63,0,63), other entries of that
    // colour below 255 turn black, and entry 255 and all others keep their values.
    hprepare_pal();

    PALETTE q;
    get_palette(q);
    EXPECT_EQ(63, q[0].r);
    EXPECT_EQ(0, q[0].g);
    EXPECT_EQ(63, q[0].b);
    for (int i : { 7, 254 }) {
        EXPECT_EQ(0, q[i].r) << i;
        EXPECT_EQ(0, q[i].g) << i;
        EXPECT_EQ(0, q[i].b) << i;
    }
    EXPECT_EQ(63, q[255].r);
    EXPECT_EQ(0, q[255].g);
    EXPECT_EQ(63, q[255].b);
    for (int i = 1; i < 255; i++) {
        if (i == 7 || i == 254)
            continue;
        ASSERT_EQ(p[i].r, q[i].r) << i;
        ASSERT_EQ(p[i].g, q[i].g) << i;
        ASSERT_EQ(p[i].b, q[i].b) << i;
    }
}
