/*
 * Loads a VST3 bundle and runs it as a small live host, with an audio thread beside the thread
 * that called open. Parameter changes cross between them in two locked queues: events carries
 * edits, restarts and processor output to the opening thread, and toProcessor carries values to
 * the next audio block. A separate map, view, holds the values the host itself believes in, so
 * that they can be compared with the controller's. Events are handled only when serviceEvents
 * runs, usually from settle, so a caller settles before it compares values.
 */
#include "RawVst3Host.h"
#include "RawVst3Objects.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <dlfcn.h>

namespace raw_vst3
{

using namespace Steinberg;

//==============================================================================
class Host::ComponentHandler : public Vst::IComponentHandler
{
public:
    explicit ComponentHandler (Host& hostIn) : host (hostIn) {}

    // The start and end of a gesture are only counted; the value itself travels in performEdit.
    tresult PLUGIN_API beginEdit (ParamID) override
    {
        host.countCallback (true, 0);
        return kResultOk;
    }

    tresult PLUGIN_API endEdit (ParamID) override
    {
        host.countCallback (true, 0);
        return kResultOk;
    }

    tresult PLUGIN_API performEdit (ParamID id, ParamValue value) override
    {
        host.countCallback (true, 0);
        // Only queued here. The plug-in may call from any thread or from inside a host call, and
        // the work is left to serviceEvents.
        host.post ({ Event::Kind::edit, id, value, 0 });
        return kResultOk;
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        host.countCallback (false, flags);
        host.post ({ Event::Kind::restart, 0, 0.0, flags });
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<Vst::IComponentHandler> (this, queried, obj); }
    RAW_VST3_NO_REFCOUNT

private:
    Host& host;
};

class Host::HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // String128 holds 16-bit characters, so the text is widened one by one and the terminator
        // added by hand.
        const char* text = "Raw VST3 test host";
        size_t i = 0;
        for (; text[i] != 0; ++i)
            name[i] = (Vst::TChar) text[i];
        name[i] = 0;
        return kResultOk;
    }

    // Component and controller are connected directly, so the plug-in needs
    // no host-made messages.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override { return answerQuery<Vst::IHostApplication> (this, queried, obj); }
    RAW_VST3_NO_REFCOUNT
};

//==============================================================================
Host::Host() = default;

// The calling thread becomes the host's GUI thread. A failed return leaves the parts already made
// in place; close checks each of them, so it can take down a half-opened host.
bool Host::open (const std::string& bundlePath, double rate, int block, Readback readbackStyle, std::string& error)
{
    readback = readbackStyle;
    guiThread = std::this_thread::get_id();
    sampleRate = rate;
    blockSize = block;

    // A path ending in /Foo.vst3 gives the stem Foo.vst3 and the binary
    // Contents/x86_64-linux/Foo.so inside the bundle. The path must not end in a slash, or the
    // stem would be empty.
    const auto stem = bundlePath.substr (bundlePath.find_last_of ('/') + 1);
    const auto binary = bundlePath + "/Contents/x86_64-linux/" + stem.substr (0, stem.rfind (".vst3")) + ".so";
    library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return error = "cannot load " + binary, false;

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*) ();
    auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || ! entry (library))
        return error = "no VST3 module entry in " + binary, false;
    // Remembered so that close calls ModuleExit only after a ModuleEntry that succeeded.
    moduleEntered = true;

    factory = getFactory();
    if (factory == nullptr)
        return error = "no plug-in factory", false;

    // Takes the first audio effect class that can be created; a class that fails leaves component
    // null and the search goes on.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
    }
    if (component == nullptr)
        return error = "no audio effect class", false;

    // The plug-in gets plain pointers to these two objects, which do no reference counting, so the
    // host owns them and they must outlive the component and controller.
    application = std::make_unique<HostApplication>();
    handler = std::make_unique<ComponentHandler> (*this);
    component->initialize (application.get());

    TUID controllerId {};
    if (component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk)
        return error = "no edit controller", false;
    controller->initialize (application.get());

    component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
    controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
    if (componentPoint == nullptr || controllerPoint == nullptr)
        return error = "component and controller cannot be connected", false;
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        controller->getParameterInfo (i, info);
        std::string title;
        // Each 16-bit character is cut to a char, so only ASCII titles come through unchanged for
        // findByTitle.
        for (auto* c = info.title; *c != 0; ++c)
            title += (char) *c;
        infos.push_back ({ info.id, title, info.defaultNormalizedValue, (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0 });
    }

    // A host syncs the controller with the component once, then listens.
    MemoryStream state;
    component->getState (&state);
    // The component left the stream at its end; without the rewind the controller would find
    // nothing to read.
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&state);
    controller->setComponentHandler (handler.get());
    // No lock is needed yet, because the audio thread starts only at the end of open.
    for (const auto& info : infos)
        view[info.id] = controller->getParamNormalized (info.id);

    component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
    if (processor == nullptr)
        return error = "no audio processor", false;

    // VST3 fixes this order: the setup is given while the component is inactive, then the buses
    // are switched on, then the component, then processing.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    processor->setupProcessing (setup);
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    component->setActive (true);
    processor->setProcessing (true);

    // Comes last, since the new thread calls process at once and needs everything above to be
    // ready.
    audioThread = std::thread ([this] { runAudio(); });
    return true;
}

// May be called more than once: each step tests its pointer or flag and clears it. The editor goes
// first because its view belongs to the controller.
void Host::close()
{
    closeEditor();

    if (audioThread.joinable())
    {
        // The thread is joined before processing is switched off, so no process call can still be
        // running when the processor is released.
        stopAudio = true;
        audioThread.join();
    }

    if (processor != nullptr)
    {
        processor->setProcessing (false);
        component->setActive (false);
        processor->release();
        processor = nullptr;
    }

    // Cleared before the teardown, so the controller no longer holds the handler while it is
    // disconnected and terminated.
    if (controller != nullptr)
        controller->setComponentHandler (nullptr);

    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        // The two sides are parted while both are still alive, as each holds a pointer to the
        // other's connection point.
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    for (auto** point : { &componentPoint, &controllerPoint })
        if (*point != nullptr)
            std::exchange (*point, nullptr)->release();

    if (controller != nullptr)
    {
        controller->terminate();
        std::exchange (controller, nullptr)->release();
    }
    if (component != nullptr)
    {
        component->terminate();
        std::exchange (component, nullptr)->release();
    }
    if (factory != nullptr)
        std::exchange (factory, nullptr)->release();

    // The library stays loaded: other hosts in this process may share it.
    if (moduleEntered)
    {
        // Runs after the last release, since objects from the module must not outlive it.
        if (auto exitModule = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exitModule();
        moduleEntered = false;
    }
}

Host::~Host()
{
    close();
}

//==============================================================================
const ParameterInfo* Host::findByTitle (const std::string& title) const
{
    for (const auto& info : infos)
        if (info.title == title)
            return &info;
    return nullptr;
}

const ParameterInfo* Host::programParameter() const
{
    for (const auto& info : infos)
        if (info.isProgramChange)
            return &info;
    return nullptr;
}

int32 Host::programCount() const
{
    Vst::ParameterInfo info {};
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
        if (controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            return info.stepCount + 1;
    return 0;
}

// Acts as a user picking a program in the host: the host's view, the processor and the controller
// all get the value. The index is not checked against the count, so the caller keeps it from 0 to
// count - 1.
void Host::selectProgram (int program)
{
    const auto* programInfo = programParameter();
    const auto count = programCount();
    if (programInfo == nullptr || count < 2)
        return;

    // Spreads the programs over 0 to 1: program 3 of 8 is 3 / 7, about 0.4286. The test for fewer
    // than two programs above prevents a division by zero.
    const auto value = (ParamValue) program / (ParamValue) (count - 1);
    {
        const std::lock_guard<std::mutex> lock (viewLock);
        view[programInfo->id] = value;
    }
    sendToProcessor (programInfo->id, value);
    // While this is set, countCallback files callbacks on the GUI thread as made from inside the
    // host's own call.
    insideHostCall = true;
    controller->setParamNormalized (programInfo->id, value);
    insideHostCall = false;
}

// Counts every edit callback, so one gesture of begin, perform and end adds 3. Restarts count only
// when they carry the values-changed flag.
void Host::countCallback (bool isEdit, int32 restartFlags)
{
    const bool valueRestart = (restartFlags & Vst::kParamValuesChanged) != 0;
    if (! isEdit && ! valueRestart)
        return;

    const std::lock_guard<std::mutex> lock (countLock);
    ++(isEdit ? counts.edits : counts.valueRestarts);
    // The thread is tested first: a callback from elsewhere may arrive while a host call happens
    // to be running, and it must not be taken as nested in that call.
    if (std::this_thread::get_id() != guiThread)
        ++counts.fromAnotherThread;
    else if (insideHostCall)
        ++counts.fromInsideHostCall;
}

CallbackCounts Host::callbacks() const
{
    const std::lock_guard<std::mutex> lock (countLock);
    return counts;
}

void Host::post (const Event& event)
{
    const std::lock_guard<std::mutex> lock (eventLock);
    events.push_back (event);
}

bool Host::serviceEvents()
{
    std::deque<Event> pending;
    {
        const std::lock_guard<std::mutex> lock (eventLock);
        // Taking the whole queue at once frees the lock before any plug-in call. An event posted
        // during the loop therefore cannot deadlock and waits for the next round.
        pending.swap (events);
    }

    for (const auto& event : pending)
    {
        switch (event.kind)
        {
            case Event::Kind::edit:
                // The plug-in moved a control: show it and play it.
                {
                    const std::lock_guard<std::mutex> lock (viewLock);
                    view[event.id] = event.value;
                }
                // The edit came from the controller, so only the processor still has to hear of
                // it.
                sendToProcessor (event.id, event.value);
                break;

            case Event::Kind::processorOutput:
                // The processor changed a value on its own: show it and pass it
                // to the controller.
                {
                    const std::lock_guard<std::mutex> lock (viewLock);
                    view[event.id] = event.value;
                }
                // Goes to the controller only; the processor made this value, and sending it back
                // would be an echo.
                controller->setParamNormalized (event.id, event.value);
                break;

            case Event::Kind::restart:
                // "Values changed": the controller is the reference; every value
                // that differs from the host's is taken and sent to the processor.
                if ((event.flags & Vst::kParamValuesChanged) != 0)
                {
                    for (const auto& info : infos)
                    {
                        const auto value = controller->getParamNormalized (info.id);
                        bool differs = false;
                        {
                            const std::lock_guard<std::mutex> lock (viewLock);
                            // Compared exactly, so even the smallest difference is sent. The lock
                            // covers just the map and is released before the value is queued.
                            differs = view[info.id] != value;
                            view[info.id] = value;
                        }
                        if (differs)
                            sendToProcessor (info.id, value);
                    }
                }
                break;
        }
    }
    // Also true for restarts without the values flag, so settle counts them as activity.
    return ! pending.empty();
}

void Host::sendToProcessor (ParamID id, ParamValue value)
{
    const std::lock_guard<std::mutex> lock (toProcessorLock);
    toProcessor.emplace_back (id, value);
}

// Returns once nothing has happened for the quiet time. With 50 ms of quiet and the last activity
// at 120 ms, it returns on the first pass at or after 170 ms. There is no upper limit: steady
// events keep it running.
void Host::settle (std::chrono::milliseconds quiet)
{
    using Clock = std::chrono::steady_clock;
    auto lastActivity = Clock::now();
    for (;;)
    {
        // The editor's own timers never stop, so its run loop is serviced
        // without counting as activity.
        if (editor != nullptr)
            editor->service();
        bool busy = serviceEvents();
        {
            const std::lock_guard<std::mutex> lock (toProcessorLock);
            // A value still queued has not reached the audio thread, so the host is not at rest
            // yet.
            busy = busy || ! toProcessor.empty();
        }
        const auto now = Clock::now();
        if (busy)
            lastActivity = now;
        else if (now - lastActivity >= quiet)
            return;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}

ParamValue Host::hostValue (ParamID id) const
{
    const std::lock_guard<std::mutex> lock (viewLock);
    const auto found = view.find (id);
    // Normalized values lie between 0 and 1, so -1 can only mean an unknown id.
    return found != view.end() ? found->second : -1.0;
}

ParamValue Host::controllerValue (ParamID id) const
{
    return controller->getParamNormalized (id);
}

std::vector<char> Host::componentState() const
{
    MemoryStream state;
    component->getState (&state);
    return state.data;
}

// Loads the component and then the controller from the same bytes, as in open. The host's own view
// is not refreshed here; it follows only through the changes the plug-in reports.
void Host::restoreComponentState (const std::vector<char>& saved)
{
    MemoryStream state;
    state.data = saved;
    component->setState (&state);
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&state);
}

bool Host::openEditor (std::string& error)
{
    editor = std::make_unique<EditorWindow>();
    if (editor->open (*controller, error))
        return true;
    // Destroying the window object also closes whatever a failed open had already created.
    editor.reset();
    return false;
}

void Host::closeEditor()
{
    editor.reset();
}

//==============================================================================
void Host::runAudio()
{
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    std::vector<float> outLeft ((size_t) blockSize), outRight ((size_t) blockSize);
    // The bus structures below keep these raw pointers for the whole run, so the vectors must not
    // be resized.
    float* inputs[] = { left.data(), right.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };

    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;

    ParameterChanges in, out;
    Vst::ProcessContext context {};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    context.sampleRate = sampleRate;
    context.tempo = 120.0;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &in;
    data.outputParameterChanges = &out;
    data.processContext = &context;

    // Paced like a live session: one block per block's worth of time.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
        std::chrono::duration<double> ((double) blockSize / sampleRate));
    // A block of 480 frames at 48000 Hz, for example, is due every 10 ms.
    auto due = std::chrono::steady_clock::now();
    long long frame = 0;

    while (! stopAudio.load())
    {
        in.clear();
        out.clear();
        {
            // Held only while the queue is emptied, not during process, so a sender never waits
            // for a whole block. Each value becomes a point at offset 0 and applies from the start
            // of the block.
            const std::lock_guard<std::mutex> lock (toProcessorLock);
            for (const auto& [id, value] : toProcessor)
            {
                int32 index = 0, point = 0;
                in.addParameterData (id, index)->addPoint (0, value, point);
            }
            toProcessor.clear();
        }

        // A sawtooth that climbs from 0 to about 0.247 over 96 frames. It is worked out from the
        // running frame number, so it continues unbroken across blocks: frame 100 has the same
        // value as frame 4.
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.25f * (float) ((frame + i) % 96) / 96.0f;
        context.projectTimeSamples = frame;
        processor->process (data);
        frame += blockSize;
        blocks.fetch_add (1);

        for (int32 i = 0; i < out.getParameterCount(); ++i)
        {
            auto* queue = out.getParameterData (i);
            int32 offset = 0;
            ParamValue value = 0.0;
            // Only the last point of each queue is read, the value the parameter ends the block
            // with.
            if (queue->getPointCount() == 0 || queue->getPoint (queue->getPointCount() - 1, offset, value) != kResultTrue)
                continue;

            // In this mode the host shows the new value but never tells the controller. Otherwise
            // it is posted, because the controller has to be called from the GUI thread.
            if (readback == Readback::viewOnly)
            {
                const std::lock_guard<std::mutex> lock (viewLock);
                view[queue->getParameterId()] = value;
            }
            else
            {
                post ({ Event::Kind::processorOutput, queue->getParameterId(), value, 0 });
            }
        }

        // Added to the previous due time and not to the current one, so delays do not build up;
        // after a late block the next ones run without sleeping until the schedule is met.
        due += period;
        std::this_thread::sleep_until (due);
    }
}

} // namespace raw_vst3
