// xz files read through liblzma: every stream of the file in turn, with the stream padding
// between them, as the xz tool reads them.
#pragma once

#include <cstddef>
#include <cstdio>

// A reader that takes file over (closeXz closes it); nullptr on failure, leaving file open.
void* openXz(FILE* file);
// Bytes into buffer, fewer than n only at the end; 0 at the end, or on cut or damaged data,
// which sets *failed after the bytes before the damage were given.
size_t readXz(void* reader, char* buffer, size_t n, bool* failed);
void closeXz(void* reader);
