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

#endif
