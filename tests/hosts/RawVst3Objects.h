/*
 * Queues hold timed values for parameters, a change list groups those queues by parameter id, and
 * a byte stream reads and writes through one shared position. A caller asks the change list for a
 * parameter's queue and adds points to it; the receiver then walks the queues and their points by
 * index. The interface classes share one lookup for interface queries and one fixed reference
 * count. Nothing here locks, so an object must not be used from two threads at once.
 */
#pragma once

// The plain SDK objects a host hands to a plug-in: parameter change lists for
// each block and a memory stream for states. The host owns them for as long
// as the plug-in may use them, so reference counts are not needed.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace raw_vst3
{

using namespace Steinberg;
using Vst::ParamID;
using Vst::ParamValue;

// The constant 1 means release() never deletes the object, so its lifetime rests with whoever
// created it.
#define RAW_VST3_NO_REFCOUNT                                \
    uint32 PLUGIN_API addRef() override { return 1; }       \
    uint32 PLUGIN_API release() override { return 1; }

// Interface is named explicitly by the callers so that self is converted to that base before it
// passes through void**. Only that interface and FUnknown match; otherwise *obj is set to null.
template <typename Interface>
tresult answerQuery (Interface* self, const TUID queried, void** obj)
{
    if (FUnknownPrivate::iidEqual (queried, Interface::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

class ValueQueue : public Vst::IParamValueQueue
{
public:
    explicit ValueQueue (ParamID idIn) : id (idIn) {}

    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) override
    {
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    // Points keep the order of the calls and are not sorted or merged: adding offset 32 and then
    // offset 0 gives them indices 0 and 1.
    tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<Vst::IParamValueQueue> (this, queried, obj); }
    RAW_VST3_NO_REFCOUNT

    std::vector<std::pair<int32, ParamValue>> points;

private:
    ParamID id;
};

class ParameterChanges : public Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index].get() : nullptr;
    }

    // An id already present gets its existing queue back, so there is one queue per parameter. The
    // queues are held by pointer, so a returned address stays valid while the vector grows, until
    // clear().
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i]->getParameterId() == id)
            {
                index = (int32) i;
                return queues[i].get();
            }
        }
        index = (int32) queues.size();
        queues.push_back (std::make_unique<ValueQueue> (id));
        return queues.back().get();
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<Vst::IParameterChanges> (this, queried, obj); }
    RAW_VST3_NO_REFCOUNT

    void clear() { queues.clear(); }

private:
    std::vector<std::unique_ptr<ValueQueue>> queues;
};

class MemoryStream : public IBStream
{
public:
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Cut to what is left: with 10 bytes and position 8, a request for 4 copies 2. At the end
        // it copies 0 and still returns kResultOk, so only numBytesRead shows a short read.
        const auto count = (size_t) std::max<int64> (0, std::min<int64> (numBytes, (int64) data.size() - position));
        std::memcpy (buffer, data.data() + position, count);
        position += (int64) count;
        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;
        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Overwrites in place and grows only when needed: 4 bytes written at position 8 of 10 make
        // the size 12.
        const auto end = (size_t) position + (size_t) numBytes;
        if (data.size() < end)
            data.resize (end);
        std::memcpy (data.data() + position, buffer, (size_t) numBytes);
        position = (int64) end;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) data.size();
        // Keeps the position between 0 and the size, which read() and write() rely on for their
        // pointer arithmetic. With 10 bytes, -4 from the end gives 6, and +5 gives 10.
        position = std::clamp<int64> (base + pos, 0, (int64) data.size());
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = position;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<IBStream> (this, queried, obj); }
    RAW_VST3_NO_REFCOUNT

    std::vector<char> data;
    int64 position = 0;
};

} // namespace raw_vst3
