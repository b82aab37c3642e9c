#ifndef FUZZ_COMMON_H
#define FUZZ_COMMON_H

#include <stddef.h>
#include <stdint.h>

// Starts the game library without a display or sound, as the unit tests do,
// with the JPEG reader registered; once per process.
void fuzz_start_library();

// Makes a fresh directory under /tmp, changes into it and points HOME at it.
// Returns its path; the directory lives until the process ends.
const char* fuzz_enter_temp_dir(const char* tag);

// Writes size bytes to path (relative to the working directory), creating the
// directories on the way. False when it cannot.
bool fuzz_write_file(const char* path, const uint8_t* data, size_t size);

// Aborts with a message: an invariant the game relies on does not hold.
void fuzz_fail(const char* what);

// Pictures claiming more pixels than this are skipped by the targets: the
// decoders run no other code for them, only longer, and the library's
// allocation for a huge PCX passes the fuzzer's memory limit.
const long FUZZ_MAX_PIXELS = 1L << 20;

// Width times height as the JPEG decoder reads them from the header; 0 when
// it finds none.
long fuzz_jpeg_pixels(const uint8_t* data, size_t size);

// Width times height that a PCX header claims.
long fuzz_pcx_pixels(const uint8_t* data, size_t size);

#endif
