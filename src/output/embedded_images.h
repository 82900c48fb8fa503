// The one-file page (SELFCONTAINED): images and pie charts written into the HTML and XHTML
// pages as data: addresses (base64), each image file read and encoded once per document,
// and only PNG, GIF and JPEG data, which a browser shows and never runs.
#pragma once

#include <cstddef>
#include <string>

struct ReportContext;

// The base64 form of size bytes (the standard alphabet, "=" padded).
std::string base64Encode(const void* data, size_t size);
// "data:image/png;base64,..." (or image/gif, image/jpeg) for an image's bytes, chosen by
// their signature; "" for anything else.
std::string imageDataAddress(const std::string& bytes);

// With SELFCONTAINED on: writes the data: address of the image file at path and returns
// true. False with SELFCONTAINED off, and (after one F warning per file) when the file cannot
// be read, is larger than 8 megabytes or is no PNG, GIF or JPEG image: the caller then writes
// the image's usual address.
bool writeEmbeddedImage(ReportContext& ctx, const std::string& path);
// The address of an image of IMAGEDIR (a bar, the validator badge, a legend square) by its
// file name: embedded with SELFCONTAINED, else IMAGEDIR (mode 4) and the name
// (written unchanged: the program makes it).
void writeImageDirSource(ReportContext& ctx, const std::string& name);
