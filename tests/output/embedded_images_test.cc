// The data: addresses of the one-file page: base64 against the standard's test vectors, the
// image type taken from the bytes' signature, and each image file read once per document.
#include "output/embedded_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config/settings.h"
#include "e2e/run_binary.h"
#include "report/report_context.h"

namespace {

TEST(EmbeddedImages, Base64OfTheStandardVectors) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(base64Encode(c.in, strlen(c.in)), c.out);
  }
  const unsigned char high[] = {0xFB, 0xFF, 0xBF, 0x00};
  EXPECT_EQ(base64Encode(high, sizeof high), "+/+/AA==");
}

TEST(EmbeddedImages, TypeFromTheSignatureOnly) {
  const struct {
    const char* id;
    std::string bytes;
    std::string address;
  } cases[] = {
      {"png", std::string("\x89PNG\r\n\x1a\n", 8), "data:image/png;base64,iVBORw0KGgo="},
      {"gif89a", "GIF89a", "data:image/gif;base64,R0lGODlh"},
      {"gif87a", "GIF87a", "data:image/gif;base64,R0lGODdh"},
      {"jpeg", "\xff\xd8\xff\xe0", "data:image/jpeg;base64,/9j/4A=="},
      {"svg with script", "<svg onload=\"alert(1)\"/>", ""},
      {"html", "<html><script>x</script>", ""},
      {"short png", "\x89PNG", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(imageDataAddress(c.bytes), c.address);
  }
}

// Writes into a temporary file and returns what was written.
std::string written(FILE* f) {
  fflush(f);
  rewind(f);
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

TEST(EmbeddedImages, EachFileIsReadOncePerDocument) {
  // The second use of a file takes the address made at the first, even after the file has
  // changed; a new document reads it again. With SELFCONTAINED off the usual address.
  const std::string dir = makeTempDir() + "/";
  writeFile(dir + "bara1.png", std::string("\x89PNG\r\n\x1a\n", 8));
  Settings settings;
  settings.selfContained = 1;
  std::string imageDir = dir, url = "img/";
  settings.imageFileDir = imageDir.data();
  settings.imageDir = url.data();
  FILE* out = tmpfile();
  ASSERT_NE(out, nullptr);
  {
    ReportContext ctx;
    ctx.out = out;
    ctx.settings = &settings;
    writeImageDirSource(ctx, "bara1.png");
    writeFile(dir + "bara1.png", "GIF89a");
    fputc(' ', out);
    writeImageDirSource(ctx, "bara1.png");
  }
  EXPECT_EQ(written(out), "data:image/png;base64,iVBORw0KGgo= data:image/png;base64,iVBORw0KGgo=");
  fclose(out);
  out = tmpfile();
  {
    ReportContext ctx;
    ctx.out = out;
    ctx.settings = &settings;
    writeImageDirSource(ctx, "bara1.png");
    settings.selfContained = 0;
    fputc(' ', out);
    writeImageDirSource(ctx, "bara1.png");
  }
  EXPECT_EQ(written(out), "data:image/gif;base64,R0lGODlh img/bara1.png");
  fclose(out);
}

}  // namespace
