/*
 * Backs the stream and parameter-change interfaces with plain vectors, for a host that drives a
 * plug-in from code. State bytes flow through one shared position that read, write and seek all
 * move. Parameter changes are added by the host side first and then read back by index, one queue
 * per change with a single point in it.
 */
#include "HostObjects.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace probe
{

tresult PLUGIN_API MemoryStream::queryInterface (const TUID wanted, void** obj)
{
    if (FUnknownPrivate::iidEqual (wanted, IBStream::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IBStream*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Reads what is left, which may be less than asked: with 10 bytes held and position 8, a request
// for 5 copies 2 and still returns kResultOk. A position past the end gives 0.
tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto n = std::min ((size_t) std::max (numBytes, 0), data.size() - std::min (position, data.size()));
    if (n > 0)
        std::memcpy (buffer, data.data() + position, n);
    position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = (int32) n;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    const auto n = (size_t) std::max (numBytes, 0);
    // Grows only when the write passes the end. After a seek beyond it the gap fills with zeros.
    if (data.size() < position + n)
        data.resize (position + n);
    if (n > 0)
        std::memcpy (data.data() + position, buffer, n);
    position += n;
    if (numBytesWritten != nullptr)
        *numBytesWritten = (int32) n;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    // A mode other than set or current counts from the end: size 10 and pos -4 give 6. A target
    // below zero leaves the position alone.
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) data.size();
    if (base + pos < 0)
        return kInvalidArgument;
    position = (size_t) (base + pos);
    if (result != nullptr)
        *result = (int64) position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = (int64) position;
    return kResultOk;
}

//==============================================================================
void ParameterChanges::add (Vst::ParamID id, double normalised) { queues.emplace_back (id, normalised); }

tresult PLUGIN_API ParameterChanges::queryInterface (const TUID wanted, void** obj)
{
    if (FUnknownPrivate::iidEqual (wanted, Vst::IParameterChanges::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *obj = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// The pointer goes into the vector, so a later add may invalidate it; add all changes before
// processing starts.
Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
}

tresult PLUGIN_API ParameterChanges::Queue::queryInterface (const TUID wanted, void** obj)
{
    if (FUnknownPrivate::iidEqual (wanted, Vst::IParamValueQueue::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *obj = static_cast<Vst::IParamValueQueue*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& v)
{
    if (index != 0)
        return kResultFalse;
    sampleOffset = 0;
    v = value;
    return kResultOk;
}

} // namespace probe
