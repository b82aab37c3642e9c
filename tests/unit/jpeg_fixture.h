#ifndef TESTS_UNIT_JPEG_FIXTURE_H
#define TESTS_UNIT_JPEG_FIXTURE_H

// Small JPEG pictures written with libjpeg for the loaders to read back.

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdio.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace setup {

// Pixels are given row by row as grey levels (1 component) or red, green,
// blue (3). Quality 100 keeps flat areas and ramps at their exact levels.
inline bool write_jpeg(const std::string& path, int w, int h, int components, const std::vector<unsigned char>& pixels)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "cannot write " << path;
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)&pixels[cinfo.next_scanline * w * components];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
    return true;
}

// Every pixel the same: one grey level or a red, green, blue triple.
inline std::vector<unsigned char> solid(int w, int h, std::initializer_list<unsigned char> colour)
{
    std::vector<unsigned char> v;
    for (int i = 0; i < w * h; i++)
        v.insert(v.end(), colour);
    return v;
}

} // namespace setup

#endif
