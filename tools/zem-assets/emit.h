// Writing constant data as C++ source text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The first line of every generated file.
extern const char GeneratedBanner[];

// A float as a C++ literal that reads back as exactly the same float.
std::string FloatLiteral(float value);

// Comma-separated values, wrapped so no line passes 100 columns, each line
// indented by four spaces and ending with a comma.
std::string WrappedList(const std::vector<std::string>& items);

std::vector<std::string> ByteItems(const std::vector<uint8_t>& bytes);
std::string ColourLiteral(uint32_t rgba);

// A C++ string literal for one line of page text (escapes quotes,
// backslashes and control characters as octal).
std::string StringLiteral(const std::string& text);
