/*
 * Reads JPEG files through libjpeg into Allegro bitmaps. load_24BPP_jpg decodes rows straight into
 * a bitmap with 8 bits per component. Decoder errors reach my_error_exit, which shows the message
 * and jumps back to that function's cleanup. load_jpg then fills a palette and either converts the
 * picture to the screen's depth or reorders 24-bit channels to the current layout.
 */
#include "Hload_JPG.h"
#include "HScreen.h"

#include <jpeglib.h>
#include <limits.h>
#include <stdio.h>

void (*hjpg_message)(const char* text) = NULL;

static void show_jpg_message(const char* text)
{
    if (hjpg_message)
        hjpg_message(text);
    else
        allegro_message("%s", text);
}

// The library's record must come first so that my_error_exit can cast cinfo->err back to the whole
// record.
struct jpg_error_record
{
    jpeg_error_mgr pub;
    jmp_buf setjmp_buffer;
};

// This replaces libjpeg's default error_exit, which ends the process; it never returns to the
// decoder.
void my_error_exit(jpeg_common_struct* cinfo)
{
    jpg_error_record* err = (jpg_error_record*)cinfo->err;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    show_jpg_message(text);
    longjmp(err->setjmp_buffer, 1);
}

BITMAP* load_24BPP_jpg(const char* name, int* width, int* height)
{
    FILE* file = fopen(name, "rb");
    if (!file) {
        char text[PATH_MAX + 32];
        snprintf(text, sizeof(text), "Error reading file %s", name);
        show_jpg_message(text);
        return NULL;
    }

    jpeg_decompress_struct cinfo;
    jpg_error_record jerr;
    // Survives the jump back, so a failure while reading rows frees it.
    BITMAP* volatile bmp = NULL;

    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = my_error_exit;
    // setjmp returns nonzero only when my_error_exit jumps back here, after which every resource
    // taken so far is freed.
    if (setjmp(jerr.setjmp_buffer)) {
        jpeg_destroy_decompress(&cinfo);
        fclose(file);
        if (bmp)
            destroy_bitmap(bmp);
        return NULL;
    }

    jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);

    *width = cinfo.output_width;
    *height = cinfo.output_height;

    // The library sizes a bitmap with int arithmetic: a header claiming a
    // picture too large for it would get a short buffer.
    if ((long long)cinfo.output_width * cinfo.output_height * 4 > INT_MAX) {
        jpeg_destroy_decompress(&cinfo);
        fclose(file);
        return NULL;
    }

    // One component gives an 8-bit bitmap and three give a 24-bit one.
    bmp = create_bitmap_ex(8 * cinfo.output_components, cinfo.output_width, cinfo.output_height);
    if (!bmp) {
        jpeg_destroy_decompress(&cinfo);
        fclose(file);
        return NULL;
    }

    // Each row is decoded directly into the bitmap's own line memory.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = (JSAMPROW)bmp->line[cinfo.output_scanline];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }

    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    fclose(file);
    return bmp;
}

// The decoder writes red, green, blue; the bytes are placed where the
// current 24-bit layout keeps each channel.
static void order_24bpp_channels(BITMAP* bmp)
{
    // If red sits at shift 16, rpos is 2, so the decoded red byte is moved to byte 2.
    int rpos = _rgb_r_shift_24 / 8;
    int gpos = _rgb_g_shift_24 / 8;
    int bpos = _rgb_b_shift_24 / 8;
    if (rpos == 0 && gpos == 1 && bpos == 2)
        return;
    for (int y = 0; y < bmp->h; y++) {
        unsigned char* p = bmp->line[y];
        for (int x = 0; x < bmp->w; x++, p += 3) {
            unsigned char r = p[0], g = p[1], b = p[2];
            p[rpos] = r;
            p[gpos] = g;
            p[bpos] = b;
        }
    }
}

// Takes ownership of decoded and frees it on both paths, including when the new bitmap fails;
// create_bitmap uses the current colour depth.
static BITMAP* convert_to_current_depth(BITMAP* decoded, RGB* pal)
{
    BITMAP* converted = create_bitmap(decoded->w, decoded->h);
    if (!converted) {
        destroy_bitmap(decoded);
        return NULL;
    }
    if (bitmap_color_depth(converted) == 8) {
        // A true-colour to 8-bit blit can then use the screen's prepared nearest-colour table.
        if (!rgb_map && hscreen_self_pointer)
            rgb_map = &hscreen_self_pointer->rgbTable;
        blit(decoded, converted, 0, 0, 0, 0, decoded->w, decoded->h);
    } else {
        // An 8-bit source is expanded to true colour through this palette.
        select_palette(pal);
        blit(decoded, converted, 0, 0, 0, 0, decoded->w, decoded->h);
        unselect_palette();
    }
    destroy_bitmap(decoded);
    return converted;
}

BITMAP* load_jpg(const char* name, RGB* pal)
{
    int width, height;
    BITMAP* decoded = load_24BPP_jpg(name, &width, &height);
    if (!decoded)
        return NULL;

    PALETTE localPal;
    if (!pal)
        pal = localPal;
    if (bitmap_color_depth(decoded) == 8) {
        for (int i = 0; i < 256; i++) {
            // This is a grey ramp within the palette's 0..63 range: index 255 gives 63.
            pal[i].r = pal[i].g = pal[i].b = i / 4;
            pal[i].filler = 0;
        }
    } else {
        get_palette(pal);
    }

    // Conversion happens only when a screen exists and its depth differs; otherwise the decoded
    // bitmap is returned.
    if (screen && bitmap_color_depth(screen) != bitmap_color_depth(decoded))
        return convert_to_current_depth(decoded, pal);

    if (bitmap_color_depth(decoded) == 24)
        order_24bpp_channels(decoded);
    return decoded;
}
