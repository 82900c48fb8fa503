// The language strings the computer-readable style replaces with fixed codes: two characters
// name a General Summary figure, two more its last-seven-days line; date formats become
// separated numeric fields ("\b" after "%" writes COMPSEP). The language reader applies the
// table when it reads the language for OUTPUT COMPUTER; the computer style writes by it.
#pragma once

struct ComputerCode {
  unsigned string;
  const char* code;
};

constexpr unsigned COMPUTER_CODE_COUNT = 26;
// clang-format off
inline constexpr ComputerCode kComputerCodes[] = {
    {234, "SRS7"}, {236, "PRP7"}, {238, "NCC7"}, {239, "FLF7"}, {240, "RRR7"},
    {241, "NII7"}, {242, "NFN7"}, {243, "NHH7"}, {244, "CL"},   {245, "UL"},
    {246, "BTB7"},
    {369, "%Y%\b%M%\b%D%\b%H%\b%n"}, {370, "%Y%\b%M%\b%D%\b%H%\b%n"},
    {376, "%Y%\b%M%\b%D%\b%H%\b%n"}, {383, "%Y%\b%M%\b%D%\b%H%\b%n"},
    {371, "%Y%\b%M%\b%D"}, {378, "%Y%\b%M%\b%D"}, {382, "%Y%\b%M%\b%D"},
    {372, "%w"},
    {373, "%Y%\b%M%\b%D%\b%H"},
    {374, "%H"},
    {375, "%w%\b%H"},
    {377, "%H%\b%n"},
    {379, "%Y%\b%M"},
    {380, "%Y%\b%q"},
    {381, "%Y"},
};
// clang-format on
static_assert(sizeof kComputerCodes / sizeof kComputerCodes[0] == COMPUTER_CODE_COUNT);
