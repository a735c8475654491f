/*
 * Hosts one plug-in instance through lilv. Restored port values are stored in the atomics of
 * wanted, and processBlock() copies them into controls, the floats the plug-in is connected to,
 * before each run; state saves read wanted too. The constructor sizes the buffers, which then keep
 * their addresses, so reinstantiate() can connect a new instance to them. Restoring state and
 * making the instance again must not overlap processBlock().
 */
#include "Lv2SoakVoice.h"

#include "../hosts/Lv2StateText.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>

#include <cmath>

namespace
{
constexpr std::size_t kAtomBytes = 8192;
constexpr const char* kStateKey = "https://corvale.audio/plugins/spoolwane:StateString";

} // namespace

Lv2SoakVoice::Lv2SoakVoice (Lv2SoakWorld& shared, double sampleRateHz, std::uint32_t seed)
    : world (shared), rateHz (sampleRateHz), rateOption ((float) sampleRateHz), signal (seed)
{
    // Mapped once here, so that processBlock() can use the plain numbers on the audio thread.
    sequenceType = world.urid (LV2_ATOM__Sequence);
    chunkType = world.urid (LV2_ATOM__Chunk);
    floatType = world.urid (LV2_ATOM__Float);
    doubleType = world.urid (LV2_ATOM__Double);
    intType = world.urid (LV2_ATOM__Int);

    const auto& ports = world.ports();
    // These get their final size before instantiate() hands the addresses of their elements to the
    // plug-in; resizing them later would leave it with dangling pointers.
    controls.assign (ports.size(), 0.0f);
    hostView.assign (ports.size(), 0.0f);
    wanted.reset (new std::atomic<float>[ports.size()]);
    atoms.resize (ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        wanted[i].store (ports[i].defaultValue);
        controls[i] = ports[i].defaultValue;
        // Counted in 64-bit words, 8192 / 8 = 1024, because LV2 wants atoms aligned to 64 bits.
        if (ports[i].kind == Lv2SoakWorld::PortKind::atom)
            atoms[i].assign (kAtomBytes / sizeof (std::uint64_t), 0);
        if (ports[i].kind == Lv2SoakWorld::PortKind::audio)
            audioPorts.push_back ((std::uint32_t) i);
    }
    // Sized for the longest block, so a change of block size needs no new buffer as long as it
    // stays within kMaxBlock.
    for (auto& channel : audio)
        channel.assign (kMaxBlock, 0.0f);
    instantiate();
}

Lv2SoakVoice::~Lv2SoakVoice() { release(); }

bool Lv2SoakVoice::instantiate()
{
    rateOption = (float) rateHz;
    const LV2_URID intId = intType;
    // The options end with a zeroed entry and the features with a null pointer, which is how the
    // plug-in finds their ends. Both are members because they point at one another and the state
    // calls pass features again later.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, world.urid (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intId, &minBlockOption },
        { LV2_OPTIONS_INSTANCE, 0, world.urid (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intId, &maxBlockOption },
        { LV2_OPTIONS_INSTANCE, 0, world.urid (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &rateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    mapFeature = { LV2_URID__map, world.map() };
    unmapFeature = { LV2_URID__unmap, world.unmap() };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (world.plugin(), rateHz, features.data());
    if (instance == nullptr)
        return false;

    const auto& ports = world.ports();
    // Audio ports get the four buffers in port order. processBlock() fills buffers 0 and 1 and
    // inspects 2 and 3, so it relies on two inputs being listed before two outputs.
    std::size_t audioSeen = 0;
    for (std::uint32_t i = 0; i < ports.size(); ++i)
    {
        switch (ports[i].kind)
        {
            case Lv2SoakWorld::PortKind::control: lilv_instance_connect_port (instance, i, &controls[i]); break;
            case Lv2SoakWorld::PortKind::atom: lilv_instance_connect_port (instance, i, atoms[i].data()); break;
            case Lv2SoakWorld::PortKind::audio: lilv_instance_connect_port (instance, i, audio[audioSeen++ % 4].data()); break;
            case Lv2SoakWorld::PortKind::other: lilv_instance_connect_port (instance, i, nullptr); break;
        }
    }
    lilv_instance_activate (instance);
    return true;
}

void Lv2SoakVoice::release()
{
    if (instance == nullptr)
        return;
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    instance = nullptr;
}

void Lv2SoakVoice::processBlock() noexcept
{
    const auto& ports = world.ports();
    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        // Each port is loaded once per block, so its value holds for the whole run. Relaxed order
        // is enough because no port's value depends on another's.
        if (ports[i].kind == Lv2SoakWorld::PortKind::control && ports[i].isInput)
            controls[i] = wanted[i].load (std::memory_order_relaxed);
        else if (ports[i].kind == Lv2SoakWorld::PortKind::atom)
        {
            // Set up again for every block, because the plug-in writes its result over an output's
            // header. An input becomes an empty sequence, whose size is just the 8-byte body; an
            // output announces its capacity, 8192 - 8 = 8184 bytes, as a chunk.
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (atoms[i].data());
            if (ports[i].isInput)
            {
                seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
                seq->atom.type = sequenceType;
                seq->body.unit = 0;
                seq->body.pad = 0;
            }
            else
            {
                seq->atom.size = (std::uint32_t) (kAtomBytes - sizeof (LV2_Atom));
                seq->atom.type = chunkType;
            }
        }
    }

    signal.fill (audio[0].data(), audio[1].data(), blockLength, rateHz);

    lilv_instance_run (instance, (std::uint32_t) blockLength);

    for (int ch = 2; ch < 4; ++ch)
        for (int n = 0; n < blockLength; ++n)
            if (! std::isfinite (audio[ch][(std::size_t) n]))
            {
                // Returning here counts a block once, however many bad samples it has.
                badBlocks.fetch_add (1);
                return;
            }
}

int Lv2SoakVoice::portIndex (const char* symbol) const
{
    const auto& ports = world.ports();
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].kind == Lv2SoakWorld::PortKind::control && ports[i].isInput && ports[i].symbol == symbol)
            return (int) i;
    return -1;
}

const void* Lv2SoakVoice::portValue (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type)
{
    auto* voice = static_cast<Lv2SoakVoice*> (self);
    const int i = voice->portIndex (symbol);
    if (i < 0)
    {
        *size = 0;
        *type = 0;
        return nullptr;
    }
    // The host's view of the port: the value it last asked for.
    voice->hostView[(std::size_t) i] = voice->wanted[(std::size_t) i].load();
    *size = sizeof (float);
    *type = voice->floatType;
    // lilv reads through this pointer after the call returns, so it must lead to a member and not
    // to a local copy.
    return &voice->hostView[(std::size_t) i];
}

void Lv2SoakVoice::setPortValue (const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type)
{
    auto* voice = static_cast<Lv2SoakVoice*> (self);
    const int i = voice->portIndex (symbol);
    if (i < 0)
        return;
    // An integer 3 arrives as 3.0f; a value of another type or size leaves the port as it was.
    float v = 0.0f;
    if (type == voice->floatType && size == sizeof (float))
        v = *static_cast<const float*> (value);
    else if (type == voice->doubleType && size == sizeof (double))
        v = (float) *static_cast<const double*> (value);
    else if (type == voice->intType && size == sizeof (std::int32_t))
        v = (float) *static_cast<const std::int32_t*> (value);
    else
        return;
    voice->wanted[(std::size_t) i].store (v);
}

LilvState* Lv2SoakVoice::saveState()
{
    // The four nulls are directories for state files, which are not used here. The caller owns the
    // result and frees it with lilv_state_free().
    return lilv_state_new_from_instance (world.plugin(), instance, world.map(), nullptr, nullptr, nullptr, nullptr,
                                         &Lv2SoakVoice::portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                         features.data());
}

void Lv2SoakVoice::restoreState (const LilvState* state)
{
    lilv_state_restore (state, instance, &Lv2SoakVoice::setPortValue, this, 0, features.data());
}

bool Lv2SoakVoice::reinstantiate (double sampleRateHz)
{
    // Saved first, because it needs the old instance, and rateHz is set before instantiate() reads
    // it. wanted is not touched by the release, so the ports keep their values even without a
    // saved state.
    LilvState* state = saveState();
    release();
    rateHz = sampleRateHz;
    const bool made = instantiate();
    if (made && state != nullptr)
        restoreState (state);
    lilv_state_free (state);
    return made;
}

std::string Lv2SoakVoice::storedXml()
{
    // Asks the plug-in's own state interface, past lilv, so the text holds what the plug-in stored
    // and not the port values; it is empty when there is no such interface.
    const auto* iface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (iface == nullptr)
        return {};
    return lv2state::savedText (*iface, lilv_instance_get_handle (instance), world.urid (kStateKey), features.data());
}
