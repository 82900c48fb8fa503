// Test helper for end-to-end runs that write HTML or XHTML pages: whether a checking tool is
// installed, and the verdict of the DTD each page's DOCTYPE names, loaded through Debian's
// local W3C catalogs (w3c-sgml-lib) with the network off.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/run_binary.h"

inline bool onPath(const std::string& tool) {
  return runShell("command -v " + tool + " >/dev/null").exitCode == 0;
}

// The XHTML page is valid against its DOCTYPE's DTD: xmllint exits 0 and says nothing.
inline void expectValidXhtml(const std::string& path) {
  ASSERT_TRUE(onPath("xmllint")) << "xmllint missing: install libxml2-utils (scripts/bootstrap.sh)";
  BinaryRun check =
      runShell("XML_CATALOG_FILES=/etc/xml/catalog xmllint --valid --nonet --noout '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_EQ(check.out, "");
}

// The HTML page parses against the HTML 2.0 DTD: onsgmls exits 0 and says nothing.
inline void expectValidHtml(const std::string& path) {
  const std::string catalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";
  ASSERT_TRUE(onPath("onsgmls")) << "onsgmls missing: install opensp (scripts/bootstrap.sh)";
  ASSERT_EQ(access(catalog.c_str(), R_OK), 0) << "install w3c-sgml-lib (scripts/bootstrap.sh)";
  BinaryRun check = runShell("SGML_CATALOG_FILES=" + catalog + " onsgmls -s '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_EQ(check.out, "");
}
