// Opening and reading sources: each compression kind by its first bytes, zip archives member
// by member, damaged and vanishing input, UNCOMPRESS pipes with awkward names, standard input
// once per run, wildcard expansion, the start of a logfile, and which logfiles are opened only
// at their turn.
#include "input/source.h"
#include "base/plain_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "base/lists.h"
#include "input/line_context.h"
#include "source_test_support.h"

namespace {

using namespace source_test;

// closeLogfile hands these same two objects to each close, so their contents may carry over from
// test to test. No test here checks them, and a new one should not expect them to start empty.
DateWindow gWindow;
FileCounters gTotals;

// Closes `entry` as a logfile. `list` is the head of the list that the entry belongs to, which
// need not be the entry itself. Cache files do not go through here: they pass the entry as the
// second argument of closeSource and no list.
void closeLogfile(LogFileEntry* entry, LogFileEntry* list) {
  closeSource(entry, nullptr, list, "logfile", &gWindow, &gTotals);
}

// Runs one open, read and close per kind on the same text, so a kind that is mistaken for another
// shows up both in the opening message and in the bytes read.
TEST(Source, EachKindIsRecognisedByItsFirstBytes) {
  TempDir dir;
  const std::string text = sampleLog();
  struct Case {
    const char* id;
    void (*write)(const std::string& path, const std::string& bytes);
    const char* opening;  // debug lines after the open, @ standing for the path
    const char* name;     // the entry's name while it is read
  };
  // clang-format off
  const Case cases[] = {
    {"plain", writePlain, "F: Opening @ as logfile\n",          "@"},
    {"gzip",  writeGzip,  "F: Opening @ as gzipped logfile\n",  "@"},
    {"bzip2", writeBzip2, "F: Opening @ as bzip2'ed logfile\n", "@"},
    {"xz",    writeXz,    "F: Opening @ as xz'ed logfile\n",    "@"},
    {"zstd",  writeZstd,  "F: Opening @ as zstd'ed logfile\n",  "@"},
    {"zip",   [](const std::string& p, const std::string& b) { writeZip(p, {{"in.log", b}}); },
              "F: Opening @ as zip file\nF: Opening @:in.log as zipped logfile\n", "@:in.log"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Captured diagnostics;
    // The name never says how the file is compressed.
    std::string path = dir / (std::string(c.id) + "-access.log");
    // Each kind has its own path, and the writer alone decides what the bytes look like. The
    // extension is .log throughout, so recognition has nothing but the content to go by.
    c.write(path, text);
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    // For the zip case the name becomes the path followed by ":in.log", because openSource turns
    // the entry into the archive's first member. For the other kinds it stays the path.
    std::string name = sub(c.name, path);
    // take() returns the messages gathered so far and empties the store, so the check after the
    // close sees the closing line alone.
    EXPECT_EQ(diagnostics.take(), sub(c.opening, path));
    EXPECT_EQ(entry->name, name);
    EXPECT_EQ(readAll(entry), text);
    closeLogfile(entry, entry);
    // For the zip only the member is closed here. The archive itself lives on in a further entry
    // behind it, which this test does not visit, so no line about closing a zip file is expected.
    EXPECT_EQ(diagnostics.take(), "F: Closing logfile " + name + "\n");
  }
}

TEST(Source, CacheFileKindWordAndPlainFileThatLooksLikeBzip2) {
  TempDir dir;
  Captured diagnostics;
  std::string path = dir / "cache.txt";
  // The three bytes "BZh" are enough to choose bzip2. The rest is not a valid stream, so decoding
  // yields nothing.
  writePlain(path, "BZh not really bzip2\n");
  LogFileEntry* entry = makeEntry(path);
  ASSERT_TRUE(openSource(entry, "cache file", nullptr));
  EXPECT_EQ(diagnostics.take(), "F: Opening " + path + " as bzip2'ed cache file\n");
  EXPECT_EQ(readAll(entry), "");  // only the first bytes decide: it is read as bzip2
  // Reading again after the end must go on giving 0, even with no buffer and a size of 0.
  EXPECT_EQ(readSource(entry, nullptr, 0), 0u);
  // The decoding failure is not reported while reading: the warning appears at the close, after
  // the closing line.
  closeSource(entry, entry, nullptr, "cache file", &gWindow, &gTotals);
  EXPECT_EQ(diagnostics.take(), "F: Closing cache file " + path +
                                    "\novelin: Warning F: Problems uncompressing cache file " +
                                    path + "\n");
  EXPECT_FALSE(openSource(entry, "cache file", nullptr)) << "an entry is opened once";
}

// Walks the list as the logfile loop does: the archive adds one entry per member.
std::map<std::string, std::string> readList(LogFileEntry* list) {
  std::map<std::string, std::string> contents;
  // `next` is followed only after the entry was opened and closed. Entries that openSource links
  // in behind the current one are therefore visited in the same walk.
  for (LogFileEntry* e = list; e; e = e->next) {
    // The name has to be taken after the open, since opening an archive renames the entry to its
    // member. Once the members are used up, opening the archive's own entry returns false and adds
    // nothing to the map.
    if (openSource(e, "logfile", nullptr)) contents[e->name] = readAll(e);
    // Closing also follows a failed open. For the archive's own entry this is what closes the zip
    // file, once its last member is done.
    closeLogfile(e, list);
  }
  return contents;
}

TEST(Source, ZipArchiveWithThreeMembersBecomesThreeEntries) {
  TempDir dir;
  // The letters choose which debug lines are captured: here F for files and S for the summaries
  // written at each close. With "" only the warnings remain, and the default gives the F lines
  // without the summaries.
  Captured diagnostics("FS");
  std::string zip = dir / "logs.zip";
  writeZip(zip, {{"one.log", "first\n"}, {"two.log", sampleLog()}, {"three.log", ""}});
  LogFileEntry* list = makeEntry(zip);
  // Set on the archive before it is opened, so that the loop below can see the offset arrive in
  // each member's entry.
  list->timeOffset = 30;
  LogFileEntry* after = makeEntry(dir / "missing.log");
  // With an entry behind the archive, the test also shows that members are linked in before the
  // rest of the list and do not cut it off.
  list->next = after;

  auto contents = readList(list);

  EXPECT_EQ(contents[zip + ":one.log"], "first\n");
  EXPECT_EQ(contents[zip + ":two.log"], sampleLog());
  // Indexing the map gives an empty string for a missing key too. That the empty member was really
  // opened is shown by its lines in the diagnostics below.
  EXPECT_EQ(contents[zip + ":three.log"], "");
  std::vector<std::string> names;
  for (LogFileEntry* e = list; e; e = e->next) {
    names.push_back(e->name);
    // The entry for the missing file did not come from the archive, so it does not get the offset
    // of 30.
    if (e != after) {
      EXPECT_EQ(e->timeOffset, 30) << e->name;
    }
  }
  // Members stand in archive order and the archive comes after them: the entry first made for the
  // zip now holds one.log, and the zip's own name has moved to the entry behind three.log.
  EXPECT_EQ(names, (std::vector<std::string>{zip + ":one.log", zip + ":two.log", zip + ":three.log",
                                             zip, dir / "missing.log"}));
  // Each member has its own summaries.
  const std::string summaries =
      "S: Successful requests: 0\nS: Redirected requests: 0\nS: Failed requests: 0\n"
      "S: Requests returning informational status code: 0\nS: Status code not given: 0\n"
      "S: Unwanted lines: 0\nS: Corrupt lines: 0\n";
  // In these templates @ stands for the first name given to sub and # for the second. The zip file
  // is closed only after the third member, and then the walk reaches the missing file.
  EXPECT_EQ(diagnostics.take(),
            sub("F: Opening @ as zip file\n"
                "F: Opening @:one.log as zipped logfile\n"
                "F: Closing logfile @:one.log\n",
                zip) +
                summaries +
                sub("F: Opening @:two.log as zipped logfile\n"
                    "F: Closing logfile @:two.log\n",
                    zip) +
                summaries +
                sub("F: Opening @:three.log as zipped logfile\n"
                    "F: Closing logfile @:three.log\n",
                    zip) +
                summaries +
                sub("F: Closing zip file @\n"
                    "ovelin: Warning F: Failed to open logfile #: ignoring it\n",
                    zip, dir / "missing.log"));
}

// Offset of the n-th (0-based) local file header of a zip image.
size_t localHeader(const std::string& image, int n) {
  size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    // Looks for the signature bytes instead of following the sizes in the headers, so the count is
    // right as long as no member's data happens to contain them. Starting at `at + 1` steps past
    // the header found last.
    at = image.find(std::string("PK\x03\x04", 4), i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return at;
  }
  return at;
}

TEST(Source, DamagedInputIsWarnedAboutOrEndsTheSource) {
  TempDir dir;
  const std::string text = sampleLog();
  // Fixtures: a valid file of each kind, then cut or damaged.
  writeGzip(dir / "whole.gz", text);
  writeBzip2(dir / "whole.bz2", text);
  writeZip(dir / "whole.zip", {{"a.log", text}, {"b.log", text}, {"c.log", text}});
  std::string gz = readFile(dir / "whole.gz");
  std::string bz = readFile(dir / "whole.bz2");
  std::string zip = readFile(dir / "whole.zip");
  std::string xz = xzStream(text), zst = zstdFrame(text);
  std::string badHeader = zip;
  // Only the first signature byte is changed. The central directory at the end stays intact, so
  // the archive still opens and a.log can be read before the damage is met.
  badHeader[localHeader(zip, 1)] = 'X';  // member b's local header no longer checks
  std::string badData = zip;
  size_t b = localHeader(zip, 1);
  // A local header has 30 fixed bytes, then the name and the extra field, whose lengths are
  // little-endian at offsets 26 and 28. For "b.log" with no extra field the data starts at b + 30
  // + 5 + 0. The uint8_t casts keep a byte above 0x7F from turning negative where char is signed.
  size_t data = b + 30 + (uint8_t(zip[b + 26]) | uint8_t(zip[b + 27]) << 8) +
                (uint8_t(zip[b + 28]) | uint8_t(zip[b + 29]) << 8);
  // Overwrites 40 bytes, 20 bytes into the compressed data. The headers and the start of the
  // deflate stream stay valid, so the member opens and the fault is met while inflating.
  for (size_t i = data + 20; i < data + 60; ++i) badData[i] = '\xFF';

  // A cut stream still has its first bytes, so it opens and fails later. A zip needs the central
  // directory at its end, which both cuts remove, so it fails at the open and no entry is read.
  struct Case {
    const char* id;
    std::string bytes;
    const char* messages;  // @: the path
    bool opens;
  };
  // clang-format off
  const Case cases[] = {
    {"gzip cut in half",   gz.substr(0, gz.size() / 2), "F: Opening @ as gzipped logfile\n", true},
    {"gzip magic only",    gz.substr(0, 2),             "F: Opening @ as gzipped logfile\n", true},
    {"bzip2 cut in half",  bz.substr(0, bz.size() / 2), "F: Opening @ as bzip2'ed logfile\n", true},
    {"bzip2 magic only",   bz.substr(0, 3),             "F: Opening @ as bzip2'ed logfile\n", true},
    {"xz cut in half",     xz.substr(0, xz.size() / 2), "F: Opening @ as xz'ed logfile\n", true},
    {"xz magic only",      xz.substr(0, 6),             "F: Opening @ as xz'ed logfile\n", true},
    {"zstd cut in half",   zst.substr(0, zst.size() / 2), "F: Opening @ as zstd'ed logfile\n", true},
    {"zstd magic only",    zst.substr(0, 4),            "F: Opening @ as zstd'ed logfile\n", true},
    {"zip cut in half",    zip.substr(0, zip.size() / 2),
                           "ovelin: Warning F: Failed to open logfile @ as zip file: ignoring it\n", false},
    {"zip magic only",     zip.substr(0, 4),
                           "ovelin: Warning F: Failed to open logfile @ as zip file: ignoring it\n", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Captured diagnostics;
    std::string path = dir / "damaged.log";
    writePlain(path, c.bytes);
    LogFileEntry* entry = makeEntry(path);
    EXPECT_EQ(openSource(entry, "logfile", nullptr), c.opens);
    EXPECT_EQ(diagnostics.take(), sub(c.messages, path));
    if (c.opens) {
      std::string got = readAll(entry);
      // Strictly less: a file that was cut must not yield the whole text. The next check adds that
      // what was given out is a true prefix, with no garbage behind it.
      EXPECT_LT(got.size(), text.size());
      EXPECT_EQ(got, text.substr(0, got.size()));
      EXPECT_EQ(readSource(entry, nullptr, 0), 0u);
      // Drops whatever was captured up to here, so the warning looked for below must come from the
      // close.
      diagnostics.take();
    }
    // Done for the zip cases as well, whose open failed: an entry that was never opened can still
    // be closed.
    closeLogfile(entry, entry);
    // Cut compressed data is never taken silently for the whole file.
    if (c.opens) {
      EXPECT_NE(diagnostics.take().find(
                    sub("ovelin: Warning F: Problems uncompressing logfile @\n", path)),
                std::string::npos);
    }
  }

  {
    SCOPED_TRACE("zip member with a damaged header: the rest of the archive is given up");
    Captured diagnostics;
    std::string path = dir / "header.zip";
    writePlain(path, badHeader);
    LogFileEntry* list = makeEntry(path);
    auto contents = readList(list);
    EXPECT_EQ(contents[path + ":a.log"], text);
    // c.log is intact, but the members after the damaged header are not tried. The warning names
    // the archive and not a member, because b.log never became an entry of its own.
    EXPECT_EQ(contents.size(), 1u);
    EXPECT_EQ(diagnostics.take(),
              sub("F: Opening @ as zip file\n"
                  "F: Opening @:a.log as zipped logfile\n"
                  "F: Closing logfile @:a.log\n"
                  "ovelin: Warning F: Failed to open logfile @ as zip file: ignoring it\n"
                  "F: Closing zip file @\n",
                  path));
  }
  {
    SCOPED_TRACE("zip member with damaged data: that member ends early, the next is read");
    Captured diagnostics("");
    std::string path = dir / "data.zip";
    writePlain(path, badData);
    LogFileEntry* list = makeEntry(path);
    auto contents = readList(list);
    EXPECT_EQ(contents[path + ":a.log"], text);
    // A missing key would pass this check as an empty string. The warning below, which names
    // b.log, shows that the member was opened and ended early.
    EXPECT_LT(contents[path + ":b.log"].size(), text.size());
    EXPECT_EQ(contents[path + ":c.log"], text);
    EXPECT_NE(diagnostics.take().find(
                  sub("Warning F: Problems uncompressing logfile @:b.log\n", path)),
              std::string::npos);
  }
}

TEST(Source, Bzip2FileOfSeveralStreamsIsReadWhole) {
  // Parallel compressors and concatenated .bz2 files write one stream after another; reading
  // stopped after the first one and lost the rest without a word.
  TempDir dir;
  const std::string text = sampleLog();
  // The split falls at a third of the text, so the two streams differ in length and a reader that
  // stops after one of them, or swaps them, cannot give the expected result.
  const std::string first = text.substr(0, text.size() / 3), rest = text.substr(first.size());
  writeBzip2(dir / "one.bz2", first);
  writeBzip2(dir / "two.bz2", rest);
  // A complete stream that decodes to nothing. Put between two others, it checks that a stream
  // without output is not taken for the end of the file.
  writeBzip2(dir / "empty.bz2", "");
  const std::string one = readFile(dir / "one.bz2"), two = readFile(dir / "two.bz2");
  const std::string empty = readFile(dir / "empty.bz2");
  // `read` is the exact text expected and is not looked at when `warned` is set, since how much of
  // a cut stream comes out is only bounded. Zero bytes after the last stream count as padding, not
  // as damage.
  struct Case {
    const char* id;
    std::string bytes;
    std::string read;
    bool warned;
  };
  const Case cases[] = {
      {"two streams", one + two, text, false},
      {"three streams, one empty", one + empty + two, text, false},
      {"padding after the last stream", one + two + std::string(100, '\0'), text, false},
      {"second stream cut", one + two.substr(0, two.size() / 2), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Captured diagnostics("");
    std::string path = dir / "streams.log";
    writePlain(path, c.bytes);
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    std::string got = readAll(entry);
    if (c.warned) {
      EXPECT_GE(got.size(), first.size());  // a bzip2 block is given out whole or not at all
      EXPECT_LT(got.size(), text.size());
      EXPECT_EQ(got, text.substr(0, got.size()));
    } else {
      EXPECT_EQ(got, c.read);
    }
    closeLogfile(entry, entry);
    // Checked in both directions: a cut stream must be warned about, and several streams or
    // padding must not be.
    EXPECT_EQ(diagnostics.take().find("Problems uncompressing") != std::string::npos, c.warned);
  }
}

TEST(Source, ZipMembersStoredOrWithAChecksumThatDoesNotMatch) {
  TempDir dir;
  const std::string text = sampleLog();
  // A stored member (read through minizip) between two deflated ones (inflated here).
  std::string path = dir / "mixed.zip";
  {
    zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    // Method 0 means stored. Having both methods in one archive makes the reader change its way of
    // reading from member to member, and back again.
    int methods[] = {Z_DEFLATED, 0, Z_DEFLATED};
    for (int i = 0; i < 3; ++i) {
      zip_fileinfo info = {};
      std::string name = "m" + std::to_string(i) + ".log";
      ASSERT_EQ(zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    methods[i], methods[i] ? Z_DEFAULT_COMPRESSION : 0),
                ZIP_OK);
      zipWriteInFileInZip(z, text.data(), static_cast<unsigned>(text.size()));
      // Each member has to be closed before the next one can be opened.
      zipCloseFileInZip(z);
    }
    // Writes the central directory, without which the file could not be opened as an archive.
    zipClose(z, nullptr);
  }
  {
    Captured diagnostics("");
    auto contents = readList(makeEntry(path));
    EXPECT_EQ(contents.size(), 3u);
    for (const auto& [name, bytes] : contents) EXPECT_EQ(bytes, text) << name;
    EXPECT_EQ(diagnostics.take(), "");
  }
  // The archive's record of the first member's CRC-32 (in its local header at offset 14 and
  // its central directory entry at offset 16) no longer matches the data, otherwise intact.
  std::string image = readFile(path);
  // The first entry of the central directory belongs to the first member, m0.log. Its local header
  // is at the very start of the file, so offset 14 below needs no search.
  size_t central = image.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // XOR with a nonzero value is certain to change the byte. Both copies get the same change, so
  // they still agree with each other and only the comparison with the data can fail.
  image[14] = static_cast<char>(image[14] ^ 0x55);
  image[central + 16] = static_cast<char>(image[central + 16] ^ 0x55);
  writePlain(path, image);
  {
    Captured diagnostics("");
    auto contents = readList(makeEntry(path));
    // The data is given out in full although the checksum is wrong, for it can be judged only once
    // the member was read to its end. The mismatch becomes a warning at the close and does not
    // stop the later members.
    EXPECT_EQ(contents[path + ":m0.log"], text);
    EXPECT_EQ(contents[path + ":m2.log"], text);
    EXPECT_EQ(diagnostics.take(),
              "ovelin: Warning F: Problems uncompressing logfile " + path + ":m0.log\n");
  }
}

// A gzip member with every optional header field: name, comment, extra field, header CRC.
std::string gzipMemberWithHeader(const std::string& bytes) {
  z_stream z{};
  // The extra 256 bytes leave room for the header fields, which compressBound does not count. The
  // output must fit in one go, because deflate is called only once.
  std::string out(compressBound(static_cast<uLong>(bytes.size())) + 256, '\0');
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own, and
  // deflateSetHeader needs that.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  gz_header header{};
  static unsigned char extra[] = "XYab";
  header.extra = extra;
  // Counts the four letters without the terminating zero. The name and the comment have no length
  // field and end at their zero byte.
  header.extra_len = 4;
  header.name = reinterpret_cast<Bytef*>(const_cast<char*>("access.log"));
  header.comment = reinterpret_cast<Bytef*>(const_cast<char*>("rotated"));
  header.hcrc = 1;
  // zlib keeps only the pointer and reads the header during deflate, so `header` and the strings
  // it points to must stay valid until then.
  deflateSetHeader(&z, &header);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer down to the bytes written. Left as it was, the zeros behind them would look
  // like padding after the member.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Sets the top bit of the flag byte, at offset 3 of a gzip header after the two magic bytes and
// the method; a flag byte of 0 becomes 0x80. The member is taken by value, so the caller's copy is
// unchanged.
std::string reservedFlag(std::string member) {
  member[3] = static_cast<char>(member[3] | 0x80);
  return member;
}

TEST(Source, GzipXzAndZstdFilesOfSeveralStreamsAreReadWhole) {
  // Concatenated files and parallel compressors give one stream (member, frame) after
  // another; what follows the last one is taken as each kind's own tool takes it.
  TempDir dir;
  const std::string text = sampleLog();
  const std::string first = text.substr(0, text.size() / 3), rest = text.substr(first.size());
  // A zstd skippable frame: magic, length, that many bytes.
  const std::string skippable = std::string("\x50\x2A\x4D\x18\x03\0\0\0abc", 11);
  // What may follow the last stream differs by kind. gzip passes over zeros and a lone first magic
  // byte, but both magic bytes begin a member, which is then cut short. xz takes zero padding in
  // multiples of four: 8 bytes pass and 3 are warned about. zstd skips skippable frames and warns
  // about other bytes.
  struct Case {
    const char* id;
    std::string bytes;
    bool whole;  // the whole text is read (otherwise a prefix of it, at least `first`)
    bool warned;
  };
  // clang-format off
  const Case cases[] = {
    {"gzip: two members",               gzipMember(first) + gzipMember(rest), true, false},
    {"gzip: three, one empty",          gzipMember(first) + gzipMember("") + gzipMember(rest), true, false},
    {"gzip: every header field",        gzipMemberWithHeader(first) + gzipMember(rest), true, false},
    {"gzip: padding after the last",    gzipMember(first) + gzipMember(rest) + std::string(100, '\0'), true, false},
    {"gzip: a lone magic byte after",   gzipMember(first) + gzipMember(rest) + "\x1F", true, false},
    {"gzip: second member cut",         gzipMember(first) + gzipMember(rest).substr(0, 600), false, true},
    {"gzip: second member's magic only", gzipMember(first) + gzipMember(rest) + "\x1F\x8B", true, true},
    // A header flag that no gzip version defines is damage to zlib; ISA-L would read on.
    {"gzip: second member's reserved flag set", gzipMember(first) + reservedFlag(gzipMember(rest)), false, true},
    {"xz: two streams",                 xzStream(first) + xzStream(rest), true, false},
    {"xz: three, one empty",            xzStream(first) + xzStream("") + xzStream(rest), true, false},
    {"xz: stream padding between",      xzStream(first) + std::string(8, '\0') + xzStream(rest), true, false},
    {"xz: padding not of four bytes",   xzStream(first) + xzStream(rest) + std::string(3, '\0'), true, true},
    {"xz: other bytes after the last",  xzStream(first) + xzStream(rest) + "trailing", true, true},
    {"xz: second stream cut",           xzStream(first) + xzStream(rest).substr(0, 600), false, true},
    {"zstd: two frames",                zstdFrame(first) + zstdFrame(rest), true, false},
    {"zstd: three, one empty",          zstdFrame(first) + zstdFrame("") + zstdFrame(rest), true, false},
    {"zstd: a skippable frame between", zstdFrame(first) + skippable + zstdFrame(rest), true, false},
    {"zstd: other bytes after the last", zstdFrame(first) + zstdFrame(rest) + "trailing", true, true},
    // An empty frame whose header says it holds 8 bytes: decoded in small pieces, libzstd
    // does not notice.
    {"zstd: a frame short of its declared size", zstdFrame(first) + zstdFrame(rest) +
         std::string("\x28\xB5\x2F\xFD\x24\x08\x01\x00\x00\x99\xE9\xD8\x51", 13), true, true},
    {"zstd: second frame cut",          zstdFrame(first) + zstdFrame(rest).substr(0, 600), false, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Captured diagnostics("");
    std::string path = dir / "streams.log";
    writePlain(path, c.bytes);
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    std::string got = readAll(entry);
    if (c.whole) {
      EXPECT_EQ(got, text);
    } else {
      // The first stream is complete, so damage in the second must not cost any of it.
      EXPECT_GE(got.size(), first.size());
      EXPECT_LT(got.size(), text.size());
      EXPECT_EQ(got, text.substr(0, got.size()));
    }
    EXPECT_EQ(readSource(entry, nullptr, 0), 0u);
    closeLogfile(entry, entry);
    // Independent of `whole`: with stray bytes after the last stream the entire text is read, and
    // there is still a warning.
    EXPECT_EQ(diagnostics.take(),
              c.warned ? "ovelin: Warning F: Problems uncompressing logfile " + path + "\n" : "");
  }
  {
    SCOPED_TRACE("zstd frame short of its declared size, read a few bytes at a time");
    Captured diagnostics("");
    std::string path = dir / "short.zst";
    const std::string shortFrame("\x28\xB5\x2F\xFD\x24\x08\x01\x00\x00\x99\xE9\xD8\x51", 13);
    writePlain(path, zstdFrame(first) + shortFrame);
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    std::string got;
    // Four bytes are fewer than the 8 the frame declares, so no single read could hold its
    // supposed content. The shortfall has to be noticed with small buffers too.
    char piece[4];
    for (size_t n; (n = readSource(entry, piece, sizeof piece)) > 0;) got.append(piece, n);
    EXPECT_EQ(got, first);
    closeLogfile(entry, entry);
    EXPECT_EQ(diagnostics.take(),
              "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
  }
}

// Bytes taken from a pipe cannot be put back by seeking. A pipe is therefore read as plain text
// even though its content starts like a bzip2 file, and the opening message says plain "logfile".
TEST(Source, NamedPipeIsReadWithoutLosingItsFirstBytes) {
  TempDir dir;
  Captured diagnostics;
  std::string path = dir / "fifo.log";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading, and the other way round,
  // so the writer needs its own thread and must be started before openSource.
  std::thread writer([&] { writePlain(path, "BZh9 but written to a pipe\n"); });
  LogFileEntry* entry = makeEntry(path);
  ASSERT_TRUE(openSource(entry, "logfile", nullptr));
  EXPECT_EQ(readAll(entry), "BZh9 but written to a pipe\n");
  // Joined after the source was read to its end, when the writer has nothing left to wait for.
  writer.join();
  closeLogfile(entry, entry);
  EXPECT_EQ(diagnostics.take(),
            "F: Opening " + path + " as logfile\nF: Closing logfile " + path + "\n");
}

TEST(Source, FileVanishingAfterWildcardExpansionIsNotOpened) {
  TempDir dir;
  Captured diagnostics("");
  writePlain(dir / "a.log", "a\n");
  writePlain(dir / "b.log", "b\n");
  LogFileEntry* list = makeEntry(dir / "*.log");
  // The pattern is the head of the list, so `list` itself is the link to be changed and afterwards
  // points to the entry for a.log.
  expandWildcards(list, &list);
  // Must come after the expansion: removed earlier, a.log would not have been matched at all.
  unlink((dir / "a.log").c_str());
  ASSERT_EQ(list->name, dir / "a.log");
  EXPECT_FALSE(openSource(list, "logfile", nullptr));
  closeLogfile(list, list);
  EXPECT_TRUE(openSource(list->next, "logfile", nullptr));
  EXPECT_EQ(readAll(list->next), "b\n");
  closeLogfile(list->next, list);
  EXPECT_EQ(diagnostics.take(),
            "ovelin: Warning F: Failed to open logfile " + dir / "a.log" + ": ignoring it\n");
}

// A directory can be opened read-only on POSIX systems and fails only when read, so a successful
// open is not enough to accept a logfile.
TEST(Source, DirectoryNamedAsLogfileIsNotOpened) {
  TempDir dir;
  Captured diagnostics("");
  LogFileEntry* entry = makeEntry(dir.path());
  EXPECT_FALSE(openSource(entry, "logfile", nullptr));
  EXPECT_EQ(diagnostics.take(),
            "ovelin: Warning F: Failed to open logfile " + dir.path() + ": ignoring it\n");
}

TEST(Source, UncompressCommandGetsTheNameAsOneWord) {
  TempDir dir;
  // Spaces, quotes, a variable, backquotes, a backslash and a semicolon would each change the
  // command if the shell saw them unquoted.
  const char* names[] = {"with space.log", "it's here.log", "a'b''c $HOME `x` \\ \";.log"};
  for (const char* file : names) {
    SCOPED_TRACE(file);
    Captured diagnostics;
    PairList* uncompress = nullptr;  // the UNCOMPRESS rules
    appendPair(&uncompress, "*.txt", "false");
    // printf repeats its format for each argument, so a name split at its space would come out as
    // two bracketed parts. The "false" rules around it give no output: the first must not match,
    // and the last must not be reached.
    appendPair(&uncompress, "*.log", "printf '[%s]'");
    appendPair(&uncompress, "*", "false");
    std::string path = dir / file;
    // The content is real gzip, yet it must not be looked at: a matching rule decides first and
    // the source becomes a pipe.
    writeGzip(path, "never sniffed\n");
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", uncompress));
    EXPECT_EQ(entry->kind, SOURCE_PIPE);
    EXPECT_EQ(readAll(entry), "[" + path + "]");
    closeLogfile(entry, entry);
    EXPECT_EQ(diagnostics.take(), sub("F: Opening @ as logfile\n"
                                      "F:   Using printf '[%s]' to uncompress it\n"
                                      "F: Closing logfile @\n",
                                      path));
  }
}

TEST(Source, UncompressCommandFailures) {
  TempDir dir;
  std::string path = dir / "access.log.Z";
  writePlain(path, sampleLog());
  {
    SCOPED_TRACE("fails after its output was read to the end");
    Captured diagnostics("");
    PairList* uncompress = nullptr;  // the UNCOMPRESS rules
    // The file name is appended to the command as one more word, which sh -c receives as $0. The
    // inner shell prints the file and then fails.
    appendPair(&uncompress, "*.Z", "sh -c 'cat \"$0\"; exit 3'");
    appendPair(&uncompress, "*.Z", "cat");  // the first matching rule is used
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", uncompress));
    // The output is complete, so nothing is wrong until the exit status is known, and that is only
    // at the close.
    EXPECT_EQ(readAll(entry), sampleLog());
    closeLogfile(entry, entry);
    EXPECT_EQ(diagnostics.take(),
              "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
  }
  {
    SCOPED_TRACE("command not found");
    Captured diagnostics("");
    PairList* uncompress = nullptr;  // the UNCOMPRESS rules
    appendPair(&uncompress, "*.Z", "ovelin-no-such-command 2>/dev/null");
    LogFileEntry* entry = makeEntry(path);
    // The open succeeds because the shell itself starts. That it finds no such command shows only
    // as empty output and a failing exit status.
    ASSERT_TRUE(openSource(entry, "logfile", uncompress));
    EXPECT_EQ(readAll(entry), "");
    closeLogfile(entry, entry);
    EXPECT_EQ(diagnostics.take(),
              "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
  }
  {
    SCOPED_TRACE("closed before the end: no warning and no wait for an endless command");
    Captured diagnostics("");
    PairList* uncompress = nullptr;  // the UNCOMPRESS rules
    appendPair(&uncompress, "*.Z", "yes");
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", uncompress));
    char buffer[100];
    EXPECT_EQ(readSource(entry, buffer, sizeof buffer), sizeof buffer);
    // yes never ends by itself, so the close must not wait for it with the pipe still open.
    // However the command ends after that, it is not reported, since the reader stopped first.
    closeLogfile(entry, entry);
    EXPECT_EQ(diagnostics.take(), "");
  }
}

// Runs in a child process, because lowering the descriptor limit and using up the descriptors
// would break the tests that follow.
TEST(SourceDeathTest, UncompressCommandThatCannotStartIsNotOpened) {
  TempDir dir;
  std::string path = dir / "access.log";
  writePlain(path, "x\n");
  auto openWithOneDescriptorFree = [&] {
    Captured diagnostics("");
    PairList* uncompress = nullptr;  // the UNCOMPRESS rules
    ::diagnostics().channel = nullptr;  // standard error, which the death test reads
    appendPair(&uncompress, "*.log", "cat");
    // Leave exactly one descriptor free: enough to test-open the file, too few for the
    // pipe to the command.
    int probe = open("/dev/null", O_RDONLY);
    // The limit is one more than the highest descriptor allowed. With probe at 5 it is 21, so the
    // loop below can open up to descriptor 20.
    rlimit limit = {rlim_t(probe + 16), rlim_t(probe + 16)};
    setrlimit(RLIMIT_NOFILE, &limit);
    int last = probe;
    for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) last = fd;
    // `last` is the final descriptor that could be opened; closing it leaves one free, while a
    // pipe needs two.
    close(last);
    LogFileEntry* entry = makeEntry(path);
    bool opened = openSource(entry, "logfile", uncompress);
    // _exit does not flush stdio, so anything still buffered would be lost to the death test.
    fflush(stderr);
    // Exit code 1 means the source was opened, 2 that the open failed but left the entry partly
    // set up, and 0 that it failed and left the entry closed with no handle.
    _exit(opened ? 1 : entry->kind == SOURCE_CLOSED && !entry->handle ? 0 : 2);
  };
  EXPECT_EXIT(openWithOneDescriptorFree(), ::testing::ExitedWithCode(0),
              "^ovelin: Warning F: Failed to open logfile " + path + ": ignoring it\n$");
}

// "-" and "STDIN" both mean standard input, and the messages call it stdin either way.
TEST(Source, StandardInputOncePerRun) {
  Captured diagnostics;
  LogFileEntry* first = makeEntry("-");
  LogFileEntry* second = makeEntry("STDIN");
  ASSERT_TRUE(openSource(first, "logfile", nullptr));
  EXPECT_EQ(first->kind, SOURCE_PLAIN);
  EXPECT_FALSE(openSource(second, "logfile", nullptr));
  // Logfiles and other input files share one record of standard input being taken, so a
  // configuration file is refused it as well.
  EXPECT_EQ(openPlainFile("stdin", "configuration file"), nullptr);
  closeLogfile(first, first);
  // This entry was never opened, so closing it adds no message.
  closeLogfile(second, first);
  EXPECT_EQ(diagnostics.take(),
            "F: Opening stdin as logfile\n"
            "ovelin: Warning F: stdin already used; cannot use it as logfile\n"
            "ovelin: Warning F: stdin already used; cannot use it as configuration file\n"
            "F: Closing logfile stdin\n");
}

std::vector<std::string> names(LogFileEntry* list) {
  std::vector<std::string> out;
  for (; list; list = list->next) out.push_back(list->name);
  return out;
}

TEST(Source, WildcardsExpandToRegularFilesInOrder) {
  TempDir dir;
  for (const char* file : {"b.log", "a.log", "c.log", "ab.log", "x.txt", ".hidden.log"})
    writePlain(dir / file, "x\n");
  // The directory matches *.log by name and must still be left out. The same goes for .hidden.log,
  // which needs a pattern that starts with a dot itself.
  std::filesystem::create_directory(dir / "d.log");
  struct Case {
    const char* id;
    std::string pattern;
    std::vector<std::string> expanded;  // empty: the entry is left as it was
  };
  const Case cases[] = {
      {"star", dir / "*.log", {dir / "a.log", dir / "ab.log", dir / "b.log", dir / "c.log"}},
      {"question mark", dir / "?.log", {dir / "a.log", dir / "b.log", dir / "c.log"}},
      {"leading dot", dir / ".*.log", {dir / ".hidden.log"}},
      {"nothing matches", dir / "*.gz", {}},
      {"only a directory matches", dir / "d.l?g", {}},
      {"no such directory", dir / "none/*.log", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    LogFileEntry* first = makeEntry("first");
    LogFileEntry* wild = makeEntry(c.pattern);
    wild->timeOffset = -60;
    first->next = wild;
    wild->next = makeEntry("last");
    // The second argument is the link that points to the pattern's entry, so the new entries can
    // be put in its place. The result is the last of them, or the entry itself if nothing matched,
    // and a caller can go on from there.
    LogFileEntry* last = expandWildcards(wild, &first->next);
    std::vector<std::string> expected = {"first"};
    if (c.expanded.empty()) {
      EXPECT_EQ(last, wild);
      expected.push_back(c.pattern);
    } else {
      EXPECT_EQ(last->name, c.expanded.back());
      expected.insert(expected.end(), c.expanded.begin(), c.expanded.end());
    }
    expected.push_back("last");
    EXPECT_EQ(names(first), expected);
    // Stops before the final entry, which was not part of the pattern and has its own offset.
    for (LogFileEntry* e = first->next; e->next; e = e->next) EXPECT_EQ(e->timeOffset, -60);
  }
  {
    SCOPED_TRACE("at the head of a list; standard input is never expanded");
    LogFileEntry* list = makeEntry(dir / "c*");
    list->next = makeEntry("-");
    expandWildcards(list, &list);
    EXPECT_EQ(names(list), (std::vector<std::string>{dir / "c.log", "-"}));
    EXPECT_EQ(expandWildcards(list->next, &list->next), list->next);
  }
}

// Gives a pointer that is not null and nothing more. It points to a single char, so it may be
// compared but must not be read as a node.
const FormatListNode* fakeFormats() {
  static char node;
  return reinterpret_cast<const FormatListNode*>(&node);
}

TEST(Source, StartLogfileChecksFormatsAndStartsTheContextReading) {
  TempDir dir;
  Captured diagnostics;
  LineContext* cx = newLineContext();
  LogFileEntry before;
  cx->entry = &before;
  cx->parsed.status = 404;
  writePlain(dir / "a.log", "x\n");
  LogFileEntry* empty = makeEntry(dir / "a.log");
  // No formats means nothing in the logfile could be analysed, so it is skipped before being
  // opened and the context keeps its former entry and fields.
  EXPECT_FALSE(startLogfile(cx, empty, nullptr));
  EXPECT_EQ(cx->entry, &before) << "the context is left as it was";
  EXPECT_EQ(cx->parsed.status, 404u);
  EXPECT_EQ(empty->kind, SOURCE_CLOSED);
  LogFileEntry* entry = makeEntry(dir / "a.log");
  entry->formats = const_cast<FormatListNode*>(fakeFormats());
  // Left-over values in the entry and a read position that is not null, so that the resets checked
  // below can be seen.
  entry->counters.count[CORRUPT_LINES] = 7;
  entry->latest = 99;
  cx->buffer.readPos = cx->buffer.bufferStart;
  EXPECT_TRUE(startLogfile(cx, entry, nullptr));
  EXPECT_EQ(cx->entry, entry) << "the context reads the logfile from its start";
  EXPECT_EQ(cx->buffer.readPos, nullptr);
  EXPECT_EQ(cx->parsed.status, 0u) << "and its fields start cleared";
  deleteLineContext(cx);
  // The entry is still used after the context was deleted: the context only refers to it.
  EXPECT_EQ(entry->counters.count[CORRUPT_LINES], 0u);
  EXPECT_EQ(entry->latest, 0u);
  // The earliest date starts at the upper limit and the latest at 0, so the first date read can
  // replace both.
  EXPECT_EQ(entry->earliest, NO_UPPER_LIMIT);
  closeLogfile(entry, entry);
  EXPECT_EQ(diagnostics.take(),
            sub("F: Ignoring logfile @, which contains no items being analysed\n"
                "F: Opening @ as logfile\n"
                "F: Closing logfile @\n",
                dir / "a.log"));
}

// A parallel read opens logfiles ahead of their turn, except these.
TEST(Source, WhichLogfilesOpenOnlyAtTheirTurn) {
  TempDir dir;
  writePlain(dir / "plain.log", "x\n");
  writeGzip(dir / "packed.gz", "x\n");
  writePlain(dir / "piped.Z", "x\n");
  // Nobody writes to this FIFO, so a plain open for reading would wait for ever. The answer has to
  // be found without opening the file like that.
  ASSERT_EQ(mkfifo((dir / "pipe.fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "directory").c_str(), 0700), 0);
  PairList* uncompress = nullptr;
  appendPair(&uncompress, "*.Z", "gzip -dc");
  // The last case uses the same path as the first, so the entry's kind alone makes the difference.
  // A missing file or a directory may be tried early, as failing takes nothing from the other
  // logfiles.
  struct Case {
    const char* id;
    std::string name;
    SourceKind kind;
    bool atItsTurn;
  } cases[] = {
      {"plain file", dir / "plain.log", SOURCE_CLOSED, false},
      {"gzip file", dir / "packed.gz", SOURCE_CLOSED, false},
      {"missing file (its warning is held)", dir / "missing.log", SOURCE_CLOSED, false},
      {"directory (fails to open)", dir / "directory", SOURCE_CLOSED, false},
      {"standard input", "-", SOURCE_CLOSED, true},
      {"standard input by name", "stdin", SOURCE_CLOSED, true},
      {"UNCOMPRESS rule", dir / "piped.Z", SOURCE_CLOSED, true},
      {"named pipe", dir / "pipe.fifo", SOURCE_CLOSED, true},
      {"zip archive between members", dir / "plain.log", SOURCE_ZIP_ARCHIVE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    LogFileEntry entry;
    // The entry holds a pointer to writable characters, so the name is copied from the const case
    // into a string that lives as long as the entry is used.
    std::string name = c.name;
    entry.name = name.data();
    entry.kind = c.kind;
    EXPECT_EQ(opensAtItsTurn(&entry, uncompress), c.atItsTurn);
  }
}

}  // namespace
