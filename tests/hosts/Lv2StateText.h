#pragma once

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <optional>
#include <string>

// Reads back what the plug-in stores under its state key: JUCE's base64 text
// ("<size>.<chars>") of the processor's state block ("VC2!", a length, the
// XML), so a test can see the values a state holds without loading JUCE.
namespace lv2state
{

// What the plug-in saves under `key`, as a host's store callback receives it
// (empty when it saves nothing there).
std::string savedText (const LV2_State_Interface& iface, LV2_Handle handle, LV2_URID key,
                       const LV2_Feature* const* features);

// The state's XML, or empty when the text is not such a block.
std::string decodeStateXml (const std::string& text);

// An attribute of the first element named `element`; with `id`, of the first
// such element whose id is `id` (a parameter's <PARAM id=...>).
std::optional<std::string> attribute (const std::string& xml, const std::string& element, const std::string& name,
                                      const std::string& id = {});

std::optional<double> number (const std::string& xml, const std::string& element, const std::string& name,
                              const std::string& id = {});

} // namespace lv2state
