#pragma once

#include <string>

namespace spoolwane::lv2ttl
{

// A number as a Turtle literal, the same on every locale: "15.0", "-24.0",
// "3.25". Floats of the parameter table print exactly as they read there.
std::string turtleNumber (double value);

// A string literal with its quotes, with backslashes and quotes escaped.
std::string turtleString (const std::string& text);

// A file name as the relative IRI a bundle refers to it by ("a b" -> "a%20b").
std::string relativeIri (const std::string& fileName);

} // namespace spoolwane::lv2ttl
