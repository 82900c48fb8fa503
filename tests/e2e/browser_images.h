// Test helper: how headless Chromium shows the images of a report page. A copy of the page
// with a probe script added (the page itself stays script-free) counts, once the page has
// loaded, its img elements and those that did not decode (naturalWidth 0).
#pragma once

#include <cstdio>
#include <string>

#include "e2e/markup_validation.h"
#include "e2e/run_binary.h"

struct BrowserImages {
  bool loaded = false;  // Chromium ran and the probe reported
  int images = 0;
  int broken = 0;
};

inline BrowserImages imagesInBrowser(const std::string& page) {
  BrowserImages result;
  std::string text = readFile(page);
  const size_t end = text.rfind("</body>");
  if (end == std::string::npos) return result;
  text.insert(end,
              "<script>window.addEventListener('load',function(){var n=0,b=0;"
              "for(var i of document.images){n++;if(!(i.complete&&i.naturalWidth>0))b++;}"
              "document.body.setAttribute('data-images',n+' '+b);});</script>");
  const std::string probe = page + ".probe.html";
  writeFile(probe, text);
  const std::string dom = runShell(
                              "timeout 120 chromium --headless --no-sandbox --disable-gpu "
                              "--virtual-time-budget=10000 --dump-dom 'file://" +
                              probe + "' 2>/dev/null")
                              .out;
  const size_t at = dom.find("data-images=\"");
  if (at == std::string::npos) return result;
  if (sscanf(dom.c_str() + at + 13, "%d %d", &result.images, &result.broken) == 2)
    result.loaded = true;
  return result;
}
