#pragma once

// A small VST3 host written against the SDK interfaces alone, behaving the
// way DAWs such as Ardour do while a session plays: one thread processes
// small blocks, the host's own GUI thread changes parameters and programs
// through the edit controller, and the host answers the plug-in's
// restartComponent (kParamValuesChanged) by re-reading every value from the
// controller and sending the ones that differ from its own view to the
// processor. JUCE's VST3 hosting does not re-send values on a restart, so
// it cannot show what such a host does to a plug-in.

#include "RawVst3Editor.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace raw_vst3
{

using Steinberg::int32;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

// One parameter as the controller describes it.
struct ParameterInfo
{
    ParamID id = 0;
    std::string title;
    ParamValue defaultNormalised = 0.0;
    bool isProgramChange = false;
};

// What the host does with values the processor reports in its output
// parameter changes.
enum class Readback
{
    // Ardour 7: taken into the host's own view on the audio thread at once;
    // the controller is not told.
    viewOnly,
    // As the VST3 documentation asks: passed to the controller on the host's
    // GUI thread, together with the host's view.
    viewAndController,
};

// How the plug-in called the host back: edits (beginEdit, performEdit,
// endEdit) and requests to re-read values (restartComponent with
// kParamValuesChanged), and of those, how many came from a thread other than
// the host's GUI thread or from inside one of the host's own calls into the
// plug-in. Ardour handles an edit from another thread as a touch there (and
// crashes with automation in Touch), and waits on itself when called back
// from inside its own call.
struct CallbackCounts
{
    int edits = 0;
    int valueRestarts = 0;
    int fromAnotherThread = 0;
    int fromInsideHostCall = 0;
};

class Host
{
public:
    Host();
    ~Host();

    // Loads the bundle, creates and connects component and controller, and
    // starts processing `blockSize`-frame blocks at `sampleRate` on an audio
    // thread paced like a live session. `error` says why when it fails.
    bool open (const std::string& bundlePath, double sampleRate, int blockSize, Readback readback, std::string& error);
    // Stops processing and releases the plug-in; also run by the destructor.
    void close();

    const std::vector<ParameterInfo>& parameters() const noexcept { return infos; }
    const ParameterInfo* findByTitle (const std::string& title) const;
    const ParameterInfo* programParameter() const;
    int32 programCount() const;

    // What the host picks from its program menu: the program-change parameter
    // goes to the controller and, for the processor, into the next block.
    void selectProgram (int program);

    // Runs the host's GUI work (plug-in edits, restart requests, values the
    // processor reported) until nothing has arrived for `quiet` and the audio
    // thread has taken everything queued for it.
    void settle (std::chrono::milliseconds quiet);

    // The host's own view of a parameter: what it shows, automates and sends.
    ParamValue hostValue (ParamID id) const;
    ParamValue controllerValue (ParamID id) const;
    // The component's saved state, as a host stores it in its project.
    std::vector<char> componentState() const;
    // A saved state handed back, as a host reopening a project does: to the
    // component, then to the controller.
    void restoreComponentState (const std::vector<char>& state);

    // Opens the plug-in's editor in a window of the host's (needs a display);
    // from then on settle() also runs the host's run loop for it.
    bool openEditor (std::string& error);
    void closeEditor();
    EditorWindow& editorWindow() noexcept { return *editor; }

    long long blocksProcessed() const noexcept { return blocks.load(); }
    CallbackCounts callbacks() const;

private:
    struct Event
    {
        enum class Kind { edit, restart, processorOutput };
        Kind kind;
        ParamID id;
        ParamValue value;
        int32 flags;
    };

    class ComponentHandler;
    class HostApplication;

    void post (const Event& event);
    void countCallback (bool isEdit, int32 restartFlags);
    bool serviceEvents();
    void sendToProcessor (ParamID id, ParamValue value);
    void runAudio();

    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    std::unique_ptr<ComponentHandler> handler;
    std::unique_ptr<HostApplication> application;
    std::unique_ptr<EditorWindow> editor;
    bool moduleEntered = false;

    std::vector<ParameterInfo> infos;
    std::map<ParamID, ParamValue> view;
    mutable std::mutex viewLock;

    std::mutex eventLock;
    std::deque<Event> events;

    std::mutex toProcessorLock;
    std::vector<std::pair<ParamID, ParamValue>> toProcessor;

    std::thread::id guiThread;
    std::atomic<bool> insideHostCall { false };
    mutable std::mutex countLock;
    CallbackCounts counts;

    Readback readback = Readback::viewOnly;
    double sampleRate = 48000.0;
    int blockSize = 64;
    std::thread audioThread;
    std::atomic<bool> stopAudio { false };
    std::atomic<long long> blocks { 0 };
};

} // namespace raw_vst3
