// The built-in formats. A tab in the strings is a literal tab of the format and a double
// quote stands for itself; each row's strings become successive alternatives. The
// header-driven kinds pair a header element with a format that skips other comment lines.
#include "input/builtin_formats.h"

#include "base/text_util.h"

#define CLF_HEAD "%S %j %u [%d/%M/%Y:%h:%n:%j] "

// clang-format off
const BuiltinFormat kBuiltinFormats[] = {
  {{"DEFAULT"},                                        {"%x0"}},
  {{"AUTO"},                                           {"%x1"}},
  {{"COMMON"},           {CLF_HEAD "\"%j%w%r%wHTTP%j\" %c %b",
                          CLF_HEAD "\"%j%w%r\" %c %b",
                          CLF_HEAD "\"%r\" %c %b"}},
  {{"MS-COMMON"},        {CLF_HEAD "\"%j%w%r%w\"HTTP%j\" %c %b",
                          CLF_HEAD "\"%j%w%r\" %c %b",
                          CLF_HEAD "\"%r\" %c %b"}},
  {{"COMBINED"},         {CLF_HEAD "\"%j%w%r%wHTTP%j\" %c %b \"%f\" \"%B\"",
                          CLF_HEAD "\"%j%w%r\" %c %b \"%f\" \"%B\"",
                          CLF_HEAD "\"%r\" %c %b \"%f\" \"%B\""}},
  {{"MICROSOFT-NA", "MICROSOFT-NA2", "MICROSOFT-NA4"},
                         {"%S, %u, %m/%d/%Z, %h:%n:%j, W3SVC%j, %j, %v, %T, %j, %b, %c, %j, %j, %r, %q,",
                          "%*S, %*u, %m/%d/%Z, %h:%n:%j, %j"}},
  {{"MICROSOFT-INT", "MICROSOFT-INT2", "MICROSOFT-INT4"},
                         {"%S, %u, %d/%m/%Z, %h:%n:%j, W3SVC%j, %j, %v, %T, %j, %b, %c, %j, %j, %r, %q,",
                          "%*S, %*u, %d/%m/%Z, %h:%n:%j, %j"}},
  {{"WEBSITE-NA"},       {"%m/%d/%y %h:%n:%j\t%S\t%v\t%j\t%u\t%j\t%r\t%f\t%j\t%B\t%c\t%b\t%T"}},
  {{"WEBSITE-INT"},      {"%d/%m/%y %h:%n:%j\t%S\t%v\t%j\t%u\t%j\t%r\t%f\t%j\t%B\t%c\t%b\t%T"}},
  {{"WEBSTAR"},          {"!!LOG_FORMAT%x2", "!!%j"}},
  {{"EXTENDED"},         {"#Fields:%x3", "#%j"}},
  {{"MS-EXTENDED"},      {"#Fields:%x5", "#%j"}},
  {{"WEBSTAR-EXTENDED"}, {"#Fields:%x6", "#%j"}},
  {{"MACHTTP"},          {"%m/%d/%y\t%h:%n:%j \t%C%w%S\t%r\t%b"}},
  {{"NETSCAPE"},         {"format=%x4"}},
  {{"BROWSER"},          {"[%d/%M/%Y:%h:%n:%j] %B"}},
  {{"REFERRER", "REFERER"},
                         {"[%d/%M/%Y:%h:%n:%j] %F -> %*r", "%F -> %*r"}},
};
// clang-format on
const size_t kBuiltinFormatCount = sizeof kBuiltinFormats / sizeof kBuiltinFormats[0];

const BuiltinFormat* findBuiltinFormat(const char* name) {
  for (const BuiltinFormat& b : kBuiltinFormats)
    for (const char* n : b.names)
      if (n && equalsIgnoreCase(n, name)) return &b;
  return nullptr;
}
