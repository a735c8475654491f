#pragma once

// Shared by the framework's parameter controls.
namespace halden
{
/** The product whose help texts the controls look up. */
inline constexpr const char* kHelpProduct = "Spoolwane";

/** Longest parameter name a control shows. */
inline constexpr int kMaxNameLength = 32;
} // namespace halden
