// JSON texts (RFC 8259) of strings and numbers, appended to a buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `bytes` as a JSON string in quotes: '"', '\\' and control characters escaped, each byte that
// starts no valid UTF-8 sequence written as U+FFFD, so the result is always valid UTF-8.
void AppendJsonString(std::string& out, std::string_view bytes);

void AppendJsonUnsigned(std::string& out, std::uint32_t value);

// The shortest decimal that reads back as the same 32-bit float, with ".0" added to an integral
// value so that readers keep it a real (and -0.0 its sign); NaN and the infinities, which JSON
// has no number for, as the strings "NaN", "Infinity" and "-Infinity".
void AppendJsonReal(std::string& out, float value);
