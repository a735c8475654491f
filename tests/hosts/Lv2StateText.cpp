/*
 * Turns a stored state into values a test can compare. savedText calls the plug-in's save function
 * with a callback that keeps the text under one key, decodeStateXml unpacks such text into XML,
 * and attribute and number search that XML as plain text, without a parser. Text that cannot be
 * decoded gives an empty string, in which the lookups find nothing.
 */
#include "Lv2StateText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lv2state
{

namespace
{
struct StoredText
{
    LV2_URID key = 0;
    std::string text;
};

LV2_State_Status storeText (LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size, std::uint32_t, std::uint32_t)
{
    auto* stored = static_cast<StoredText*> (handle);
    // The text ends at its first null or at size, whichever comes first. Other keys are passed
    // over but still answered with success, so the save goes on.
    if (key == stored->key && value != nullptr)
        stored->text.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
    return LV2_STATE_SUCCESS;
}
} // namespace

std::string savedText (const LV2_State_Interface& iface, LV2_Handle handle, LV2_URID key, const LV2_Feature* const* features)
{
    StoredText stored { key, {} };
    iface.save (handle, storeText, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    return stored.text;
}

std::string decodeStateXml (const std::string& text)
{
    static const std::string table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto dot = text.find ('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    const auto size = (std::size_t) std::strtoul (text.substr (0, dot).c_str(), nullptr, 10);
    // Starts as zeros because the loop below only sets bits.
    std::vector<std::uint8_t> bytes (size, 0);

    // Six bits per character, least significant first, as JUCE packs them.
    std::size_t bit = 0;
    for (std::size_t i = dot + 1; i < text.size() && bit < size * 8; ++i)
    {
        const auto value = table.find (text[i]);
        if (value == std::string::npos)
            return {};
        // Bits run on across bytes: the second character fills the top two bits of byte 0 and the
        // low four of byte 1.
        for (int b = 0; b < 6 && bit < size * 8; ++b, ++bit)
            if ((value >> b) & 1u)
                bytes[bit / 8] = (std::uint8_t) (bytes[bit / 8] | (1u << (bit % 8)));
    }

    // Four bytes of mark, four of length and at least one of XML make nine.
    if (size < 9 || std::memcmp (bytes.data(), "VC2!", 4) != 0)
        return {};
    std::uint32_t length = 0;
    std::memcpy (&length, bytes.data() + 4, sizeof length);
    if (length + 8 > size)
        return {};
    return std::string (reinterpret_cast<const char*> (bytes.data()) + 8, length);
}

std::optional<std::string> attribute (const std::string& xml, const std::string& element, const std::string& name,
                                      const std::string& id)
{
    // The space after the name keeps a search for PARAM from stopping at PARAMS.
    for (auto start = xml.find ("<" + element + " "); start != std::string::npos;
         start = xml.find ("<" + element + " ", start + 1))
    {
        const auto end = xml.find ('>', start);
        const auto tag = xml.substr (start, end - start);
        if (! id.empty() && tag.find (" id=\"" + id + "\"") == std::string::npos)
            continue;
        const auto at = tag.find (" " + name + "=\"");
        if (at == std::string::npos)
            return std::nullopt;
        // The 3 covers the space, the equals sign and the opening quote: for "value" the text
        // starts 8 characters after the match.
        const auto valueStart = at + name.size() + 3;
        return tag.substr (valueStart, tag.find ('"', valueStart) - valueStart);
    }
    return std::nullopt;
}

std::optional<double> number (const std::string& xml, const std::string& element, const std::string& name,
                              const std::string& id)
{
    if (const auto text = attribute (xml, element, name, id))
        return std::strtod (text->c_str(), nullptr);
    return std::nullopt;
}

} // namespace lv2state
