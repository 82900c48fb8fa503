// Language, domains and descriptions files of any bytes through their readers, for each
// output style (the language reader checks some styles' character sets). The readers' fatal
// checks end the run, which the harness catches; anything else must be a clean read.
#include <unistd.h>

#include <string>

#include "config/language_files.h"
#include "fuzz_support.h"

namespace {

void countDomainLine(void* context, const char*, const char*, const char*) {
  ++*static_cast<unsigned*>(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  if (size < 1) return 0;
  static const std::string path = "/tmp/ovelin-fuzz-lang-" + std::to_string(getpid());
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);

  switch (data[0] % 3) {
    case 0: {
      static LanguageTexts texts;
      FUZZ_GUARDED({
        readLanguageFile(path.c_str(), static_cast<uint8_t>((data[0] / 3) % 8), &texts);
        measureLanguageWidths(&texts, nullptr);
      });
      break;
    }
    case 1: {
      unsigned lines = 0;
      FUZZ_GUARDED(readDomainsFile(path.c_str(), countDomainLine, &lines));
      break;
    }
    default: {
      ReportDescriptions descriptions;
      FUZZ_GUARDED(readDescriptionsFile(path.c_str(), &descriptions));
      break;
    }
  }
  fuzz::closeDescriptorsOf(path);
  return 0;
}
