/*
 * Loads a VST3 module by hand and drives one audio effect from it the way a host would. Module
 * opens the shared library inside the bundle and obtains its factory; Plugin builds the component
 * and controller from that factory, connects them, and then starts, feeds and stops processing.
 * The Module has to outlive the Plugin, whose objects run code from the loaded library. Teardown
 * largely mirrors setup, and start must succeed before process is called.
 */
#include "Vst3Plugin.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The interface IDs this host asks for (the SDK declares them, each host defines them).
namespace Steinberg
{
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
namespace Vst
{
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IAudioProcessor)
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IConnectionPoint)
DEF_CLASS_IID (IUnitInfo)
DEF_CLASS_IID (IParameterChanges)
DEF_CLASS_IID (IParamValueQueue)
DEF_CLASS_IID (IHostApplication)
} // namespace Vst
} // namespace Steinberg

using namespace Steinberg;

namespace probe
{

std::string toUtf8 (const Vst::TChar* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        auto c = (uint32) (uint16) text[i];
        // A high surrogate joins the unit after it: D83D DE00 becomes 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600, written as F0 9F 98 80. One that ends the text is left as it is, so the
        // index cannot step over the terminator.
        if (c >= 0xd800 && c < 0xdc00 && text[i + 1] != 0)
            c = 0x10000 + ((c - 0xd800) << 10) + ((uint32) (uint16) text[++i] - 0xdc00);
        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
            out += { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
        else if (c < 0x10000)
            out += { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
        else
            out += { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)),
                     (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
    }
    return out;
}

std::string moduleInBundle (const std::string& bundle)
{
    // Starting two from the end skips one trailing separator: for /a/Foo.vst3/ the search finds
    // the slash before Foo, the name comes out as Foo.vst3/ and loses its slash below, and the
    // stem is Foo.
    const auto slash = bundle.find_last_of ("/\\", bundle.size() - 2);
    auto name = bundle.substr (slash == std::string::npos ? 0 : slash + 1);
    if (! name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const auto stem = name.substr (0, name.rfind (".vst3"));
#if defined(_WIN32)
    return bundle + "/Contents/x86_64-win/" + stem + ".vst3";
#else
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
#endif
}

//==============================================================================
namespace
{
template <typename Fn>
Fn symbol (void* handle, const char* name)
{
#if defined(_WIN32)
    return reinterpret_cast<Fn> (reinterpret_cast<void*> (GetProcAddress ((HMODULE) handle, name)));
#else
    return reinterpret_cast<Fn> (dlsym (handle, name));
#endif
}
} // namespace

Module::Module (const std::string& bundle)
{
    const auto file = moduleInBundle (bundle);
#if defined(_WIN32)
    handle = (void*) LoadLibraryA (file.c_str());
#else
    // RTLD_NOW makes a missing function fail the load here instead of in some later call;
    // RTLD_LOCAL keeps the plug-in's symbols out of the lookup for libraries loaded afterwards.
    handle = dlopen (file.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (handle == nullptr)
    {
        problem = "cannot load " + file;
        return;
    }

#if defined(_WIN32)
    // InitDll is optional and its answer is not looked at, unlike ModuleEntry below, whose absence
    // or refusal ends the load.
    if (auto init = symbol<bool (*)()> (handle, "InitDll"))
        init();
#else
    if (auto entry = symbol<bool (*) (void*)> (handle, "ModuleEntry"); entry == nullptr || ! entry (handle))
    {
        problem = "ModuleEntry failed in " + file;
        return;
    }
#endif

    auto getFactory = symbol<IPluginFactory* (*)()> (handle, "GetPluginFactory");
    if (getFactory == nullptr)
    {
        problem = "no GetPluginFactory in " + file;
        return;
    }

    // getFactory hands over one reference and queryInterface adds another on success, so plain is
    // released whichever way the query went; factoryPtr keeps its own reference until the
    // destructor.
    auto* plain = getFactory();
    if (plain == nullptr || plain->queryInterface (IPluginFactory2::iid, (void**) &factoryPtr) != kResultOk)
        problem = "the factory has no IPluginFactory2";
    if (plain != nullptr)
        plain->release();
}

// The factory's code sits in the library, so it is released before the exit call and the unload.
Module::~Module()
{
    if (factoryPtr != nullptr)
        factoryPtr->release();
    if (handle == nullptr)
        return;
#if defined(_WIN32)
    if (auto exit = symbol<bool (*)()> (handle, "ExitDll"))
        exit();
    FreeLibrary ((HMODULE) handle);
#else
    if (auto exit = symbol<bool (*)()> (handle, "ModuleExit"))
        exit();
    dlclose (handle);
#endif
}

//==============================================================================
namespace
{
// The host's name for the plug-in; nothing else is offered.
class HostApplication : public Vst::IHostApplication
{
public:
    virtual ~HostApplication() = default;
    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *obj = static_cast<Vst::IHostApplication*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* text = "Spoolwane probe";
        for (int i = 0; (name[i] = (Vst::TChar) text[i]) != 0; ++i) {}
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

HostApplication hostApplication;
} // namespace

Plugin::Plugin (IPluginFactory2& factory)
{
    PClassInfo2 info {};
    int32 index = 0;
    // Stops at the first audio-effect class; info then holds its class ID for createInstance.
    // Reaching the count means there was none.
    for (; index < factory.countClasses(); ++index)
        if (factory.getClassInfo2 (index, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            break;
    if (index == factory.countClasses())
    {
        problem = "no audio-effect class in the factory";
        return;
    }

    if (factory.createInstance (info.cid, Vst::IComponent::iid, (void**) &component) != kResultOk || component == nullptr)
    {
        problem = "cannot create the component";
        return;
    }
    component->initialize (&hostApplication);
    component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);

    // Some plug-ins answer for both interfaces with one object. The flag then keeps the destructor
    // from terminating it twice. Otherwise a separate controller is created, initialised and, if
    // both sides have connection points, connected to the component in both directions.
    if (component->queryInterface (Vst::IEditController::iid, (void**) &controller) == kResultOk)
    {
        controllerIsComponent = true;
    }
    else
    {
        TUID controllerId {};
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory.createInstance (controllerId, Vst::IEditController::iid, (void**) &controller) != kResultOk)
        {
            problem = "cannot create the edit controller";
            controller = nullptr;
            return;
        }
        controller->initialize (&hostApplication);
        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    // A host hands the controller the component's state before anything else.
    MemoryStream state;
    if (component->getState (&state) == kResultOk)
    {
        // Writing the state leaves the position at its end; without going back the controller
        // would find nothing to read.
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (&state);
    }
}

// Processing stops first, then the two halves are disconnected while both still exist. The
// controller's reference is released even when it is the component, since queryInterface counted
// it separately; terminate is then left to the component.
Plugin::~Plugin()
{
    stop();
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    if (componentPoint != nullptr)
        componentPoint->release();
    if (controllerPoint != nullptr)
        controllerPoint->release();
    if (controller != nullptr)
    {
        if (! controllerIsComponent)
            controller->terminate();
        controller->release();
    }
    if (processor != nullptr)
        processor->release();
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

// Returns the parameter's ID, not its index, from the first exact title match; -1 when none
// matches.
long Plugin::findParameter (const std::string& title)
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo (i, info) == kResultOk && toUtf8 (info.title) == title)
            return (long) info.id;
    }
    return -1;
}

bool Plugin::start (double sampleRateHz, int maxBlock)
{
    stop();
    sampleRate = sampleRateHz;
    position = 0;

    // Stereo in and out, both buses switched on, as a host sets up an effect
    // on a stereo track.
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    processor->setBusArrangements (&stereo, 1, &stereo, 1);
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, sampleRateHz };
    if (processor->setupProcessing (setup) != kResultOk)
        return false;
    // Activation comes after the buses and the setup, which VST3 wants done while inactive. A
    // refused setup returns before this, so running stays false and stop has nothing to undo.
    component->setActive (true);
    processor->setProcessing (true);
    running = true;
    return true;
}

// Undoes the activation in reverse order. Doing nothing when idle lets start and the destructor
// call it unconditionally.
void Plugin::stop()
{
    if (! running)
        return;
    processor->setProcessing (false);
    component->setActive (false);
    running = false;
}

bool Plugin::process (float* left, float* right, int numSamples, Vst::IParameterChanges* changes)
{
    float* channels[2] { left, right };
    Vst::AudioBusBuffers input {};
    input.numChannels = 2;
    input.channelBuffers32 = channels;
    // The copy shares the channel pointers, so the plug-in works in place and left and right hold
    // the output afterwards.
    Vst::AudioBusBuffers output = input;

    Vst::ProcessContext context {};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    context.sampleRate = sampleRate;
    context.projectTimeSamples = position;
    context.tempo = 120.0;

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes;
    data.processContext = &context;
    // The context already holds the old position, so blocks of 512 see 0, 512, 1024 and so on.
    position += numSamples;
    return processor->process (data) == kResultOk;
}

std::vector<char> Plugin::saveState()
{
    MemoryStream stream;
    if (component->getState (&stream) != kResultOk)
        return {};
    return stream.bytes();
}

bool Plugin::restoreState (const std::vector<char>& bytes)
{
    // Component and controller get a stream each, since reading moves the position and the second
    // reader must start at byte 0 too.
    MemoryStream forComponent (bytes);
    if (component->setState (&forComponent) != kResultOk)
        return false;
    // The controller only re-reads the parameters here; JUCE's reports
    // "not implemented" from the SDK's base class after doing so.
    MemoryStream forController (bytes);
    controller->setComponentState (&forController);
    return true;
}

} // namespace probe
