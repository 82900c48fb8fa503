// zstd files read through libzstd: every frame of the file in turn (skippable frames are
// passed over), as the zstd tool reads them.
#pragma once

#include <cstddef>
#include <cstdio>

// A reader that takes file over (closeZstd closes it); nullptr on failure, leaving file open.
void* openZstd(FILE* file);
// Bytes into buffer, fewer than n only at the end; 0 at the end, or on cut or damaged data,
// which sets *failed after the bytes before the damage were given.
size_t readZstd(void* reader, char* buffer, size_t n, bool* failed);
void closeZstd(void* reader);
