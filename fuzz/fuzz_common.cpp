/*
 * Shared helpers for the fuzz targets. They start the library once, give each run a private
 * working directory and write input bytes there, creating parent directories as needed. They abort
 * on a broken invariant, and read only the headers of JPEG and PCX inputs so callers can skip
 * pictures above FUZZ_MAX_PIXELS before decoding them. The targets call fuzz_start_library and
 * fuzz_enter_temp_dir from their initializers, so later relative paths land in that directory.
 */
#include "fuzz_common.h"

#include <allegro.h>
#include <errno.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <jpeglib.h>

#include "HScreen.h"

void fuzz_start_library()
{
    // The static flag makes later calls return at once, so the library is never installed twice.
    static bool started = false;
    if (started)
        return;
    started = true;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        fuzz_fail("install_allegro failed");
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    hscreen.Install();
}

const char* fuzz_enter_temp_dir(const char* tag)
{
    static char dir[256];
    // mkdtemp replaces the six trailing X characters in place, so the buffer must be writable, and
    // it is static so the returned path outlives the call.
    snprintf(dir, sizeof(dir), "/tmp/tarvo_fuzz_%s_XXXXXX", tag);
    if (mkdtemp(dir) == NULL || chdir(dir) != 0)
        fuzz_fail("cannot make a temporary directory");
    // Anything resolved through HOME now lands inside the run's directory as well.
    setenv("HOME", dir, 1);
    return dir;
}

static void make_parents(const char* path)
{
    char buf[512];
    snprintf(buf, sizeof(buf), "%s", path);
    // Starting at buf + 1 skips a leading slash. Each '/' is cut to end the string, that prefix is
    // created, and the slash is put back; for "maps/map1.jpg" only "maps" is made. mkdir errors,
    // such as an existing directory, are ignored.
    for (char* p = buf + 1; *p; p++)
    {
        if (*p != '/')
            continue;
        *p = 0;
        mkdir(buf, 0755);
        *p = '/';
    }
}

bool fuzz_write_file(const char* path, const uint8_t* data, size_t size)
{
    make_parents(path);
    FILE* f = fopen(path, "wb");
    if (f == NULL)
        return false;
    // An empty input still leaves an empty file and counts as success.
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    fclose(f);
    return ok;
}

void fuzz_fail(const char* what)
{
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
}

struct HeaderError
{
    jpeg_error_mgr mgr;
    jmp_buf back;
};

static void header_error_exit(j_common_ptr cinfo)
{
    // The libjpeg error handler must not return, so it jumps back to the setjmp in
    // fuzz_jpeg_pixels; the cast works because mgr is the first member of HeaderError.
    longjmp(((HeaderError*)cinfo->err)->back, 1);
}

static void header_quiet(j_common_ptr, int)
{
}

long fuzz_jpeg_pixels(const uint8_t* data, size_t size)
{
    jpeg_decompress_struct cinfo;
    HeaderError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = header_error_exit;
    err.mgr.emit_message = header_quiet;
    long pixels = 0;
    jpeg_create_decompress(&cinfo);
    if (setjmp(err.back) == 0)
    {
        jpeg_mem_src(&cinfo, (unsigned char*)data, size);
        if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK)
            pixels = (long)cinfo.image_width * cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

long fuzz_pcx_pixels(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    // Little-endian 16-bit window bounds: xmin 0 and xmax 639 give a width of 640. Inverted bounds
    // give a zero or negative count.
    long xmin = data[4] | (data[5] << 8);
    long ymin = data[6] | (data[7] << 8);
    long xmax = data[8] | (data[9] << 8);
    long ymax = data[10] | (data[11] << 8);
    return (xmax - xmin + 1) * (ymax - ymin + 1);
}
