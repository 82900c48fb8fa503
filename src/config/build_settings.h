// Compiled-in build settings of the configuration: file names, the configuration directory
// and the addresses shown by the help text and used as defaults.
#pragma once

constexpr const char kDefaultConfigFile[] = "ovelin.cfg";
constexpr const char kMandatoryConfigFile[] = "none";  // "none": there is no such file
constexpr const char kConfigDirectory[] = "";           // beside the program
constexpr const char kHomePage[] = "https://ovelin.example.org/";
constexpr const char kXmlDtd[] = "https://ovelin.example.org/dtd/ovelin-1.0.dtd";
constexpr unsigned CONFIG_LINE_BUFFER = 32768;
constexpr unsigned MAX_CONFIG_LINE = 255;  // logical lines this long or longer are skipped
constexpr unsigned MAX_ARGUMENT = 256;     // command-line arguments this long are skipped
constexpr unsigned SHOWN_PREFIX = 70;      // characters shown of a skipped line
